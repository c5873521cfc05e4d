/*
 * Turns an error that ended a handler into text for the user. The program phase decides the path:
 * during start-up the first error is stored until takeStartUpError fetches it, afterwards
 * errorMessage and ShowException put it on the screen at once.
 */
#include "ErrorDisplay.h"

#include "Error.h"
#include "Lifecycle.h"
#include "Platform.h"

#include <new>

namespace quill {
namespace {

std::exception_ptr startUpError;

} // namespace

QString errorDisplayText(const QString& message)
{
    // Compares character codes: "Disk full" gains a point and so does "Retry?", while "Done." and
    // "Stop!" stay as they are, since "!" sorts before ".".
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

void ShowException(const QString& message)
{
    platform().messageBox(errorDisplayText(message), QStringLiteral("Error"));
}

QString errorMessage(std::exception_ptr error)
{
    try {
        // `error` must not be null here.
        std::rethrow_exception(error);
    } catch (const Error& known) {
        return known.message();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Out of memory");
    } catch (const std::exception& other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QString();
    }
}

void reportHandlerError(std::exception_ptr error)
{
    if (programPhase() == ProgramPhase::Starting) {
        if (!startUpError)
            startUpError = error;
        return;
    }
    try {
        ShowException(errorMessage(error));
    } catch (...) {
        // The message box itself failed (out of memory): nothing is left to show it with.
    }
}

std::exception_ptr takeStartUpError()
{
    // Empties the store, so a second call returns null.
    return std::exchange(startUpError, nullptr);
}

} // namespace quill
