// A window with nothing but the terminal memo: what the link needs of the
// main window.
#pragma once

#include <string>
#include <vector>

#include "serial/LinkForm.h"

class LinkTestForm : public TLinkForm {
 public:
  LinkTestForm() : TLinkForm(nullptr) {
    Memo1 = new TMemo(this);
    Memo1->Parent = this;
    Memo1->SetBounds(0, 8, 529, 305);
    Form1 = this;
  }
  ~LinkTestForm() override { Form1 = nullptr; }

  std::vector<std::string> MemoLines() const {
    std::vector<std::string> lines;
    for (int i = 0; i < Memo1->Lines->Count; ++i) lines.push_back(Memo1->Lines->Strings[i].str());
    return lines;
  }
};
