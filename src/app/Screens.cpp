/*
 * Builds the six forms in order and later deletes them in reverse, leaving their pointers null.
 */
#include "Screens.h"

#include "ColorTekst1.h"
#include "ColorTekst2.h"
#include "Fillimi.h"
#include "IZoti.h"
#include "VeqTekst1.h"
#include "VeqTekst2.h"

namespace quill {

void createScreens()
{
    Form1 = new TForm1;
    Form2 = new TForm2;
    Form3 = new TForm3;
    Form4 = new TForm4;
    Form5 = new TForm5;
    Form6 = new TForm6;
}

void destroyScreens()
{
    // Done before the deletes, so that the main form never points at a destroyed Form1.
    if (Form::mainForm() == Form1)
        Form::setMainForm(nullptr);
    delete Form6;
    delete Form5;
    delete Form4;
    delete Form3;
    delete Form2;
    delete Form1;
    Form6 = nullptr;
    Form5 = nullptr;
    Form4 = nullptr;
    Form3 = nullptr;
    Form2 = nullptr;
    Form1 = nullptr;
}

} // namespace quill
