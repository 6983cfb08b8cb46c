// Unit Unit1: the main window of the centre-line tool.
#pragma once

#include <memory>
#include <string>

#include "handover/JwwGaibu.h"
#include "platform/Forms.h"

// The window caption and application title.
inline constexpr std::u16string_view kAppTitle = u"Varn－２線の中心線";

class TForm1 : public platform::forms::Form {
  public:
    TForm1();
    ~TForm1() override;

    platform::forms::Panel Panel1;    // the upper band, which holds the message label
    platform::forms::Label LabelM;    // the message line, emptied when the window is shown
    platform::forms::Panel Panel2;    // the lower band, which holds the two buttons
    platform::forms::Button Button1;  // OK (Enter): closes the window with the reply
    platform::forms::Button Button2;  // Cancel (Escape): closes it without a reply

    std::u16string AppPath;  // the program's folder, with its trailing separator
    std::u16string DatFile;  // the window-position file: the program's name with ".dat"
    bool OKflag = false;     // closing the window builds the reply
    std::unique_ptr<JwwGaibu::TJGdata> JG;

    void FormShow();
    void FormClose(platform::forms::CloseAction& action);
    void Button1Click();
    void Button2Click();
    void OpenDatFile();
    void SaveDatFile();
};

extern TForm1* Form1;
