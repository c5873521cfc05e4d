#include "StartUp.h"

#include "ErrorDisplay.h"
#include "Fillimi.h"
#include "Fonts.h"
#include "Lifecycle.h"
#include "Screens.h"

namespace quill {

bool StartUp()
{
    setProgramPhase(ProgramPhase::Starting);
    try {
        registerBundledFonts();
        createScreens();
        Form::setMainForm(Form1);
        Form1->Show();
        // A handler that failed inside the first show (its error could not cross Qt's frames).
        if (const std::exception_ptr error = takeStartUpError())
            std::rethrow_exception(error);
    } catch (...) {
        const QString message = errorMessage(std::current_exception());
        setProgramPhase(ProgramPhase::Ending);
        ShowException(message);
        return false;
    }
    setProgramPhase(ProgramPhase::Running);
    return true;
}

} // namespace quill
