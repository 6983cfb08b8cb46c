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

    platform::forms::Panel Panel1;
    platform::forms::Label LabelM;
    platform::forms::Panel Panel2;
    platform::forms::Button Button1;
    platform::forms::Button Button2;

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
