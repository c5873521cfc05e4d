#pragma once

#include "Form.h"

class QPushButton;

// The About window: shown without blocking, above every other window.
class TForm5 : public quill::Form {
    Q_OBJECT
public:
    TForm5();

    QPushButton* Button1; // "OK"

    void Button1Click();
};

extern TForm5* Form5;
