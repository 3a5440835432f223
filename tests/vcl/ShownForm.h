// A fixture with a form shown offscreen and active, ready for clicks and
// keys.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "platform/vcl/vcl.h"

class ShownFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 400, 350);
  }
  void TearDown() override { delete form; }

  // Shows the form and waits until it has the keyboard.
  void ShowForm() {
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget(), 5000));
  }

  TForm* form = nullptr;
};
