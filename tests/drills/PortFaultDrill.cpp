// Ports that cannot be used: missing, held by another program, a plain file
// instead of a device, a path that cannot lead anywhere. The start-up connect
// fails with the matching message in the terminal; nothing is sent, the
// window keeps working, and a good port chosen afterwards connects.
#include <filesystem>
#include <fstream>

#include "platform/WindowsCalls.h"
#include "ports/PortMap.h"
#include "tests/drills/DrillFixture.h"
#include "tests/support/TestPorts.h"

namespace {

using namespace std::chrono_literals;
using ports::DevicePathForPort;
namespace fs = std::filesystem;

enum class Fault { Missing, Held, RegularFile, BelowAFile };

struct Case {
  const char* name;
  Fault fault;
  std::vector<std::string> told;
  // What the line after the first names: the device, then the cause.
  const char* cause;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class PortFaultDrill : public DrillTest, public ::testing::WithParamInterface<Case> {
 protected:
  void TearDown() override {
    if (held_ != INVALID_HANDLE_VALUE) CloseHandle(held_);
    DrillTest::TearDown();
  }

  // Points COM1 at the fault; COM3 and COM4 lead to the console.
  void MakeFault(Fault fault) {
    const std::string plainFile = (fs::current_path() / "plain-file").string();
    std::ofstream(plainFile) << "not a device\n";
    std::string com1;
    switch (fault) {
      case Fault::Missing:
        com1 = MissingDevicePath(1);
        break;
      case Fault::Held:
        com1 = console.Path();
        break;
      case Fault::RegularFile:
        com1 = plainFile;
        break;
      case Fault::BelowAFile:
        com1 = plainFile + "/COM1";
        break;
    }
    PointPorts(com1, "", console.Path(), console.Path());
    if (fault == Fault::Held) {
      // Another program has the console's port open.
      held_ = CreateFileA("COM4", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                          FILE_FLAG_OVERLAPPED, 0);
      ASSERT_NE(held_, INVALID_HANDLE_VALUE);
    }
  }

  HANDLE held_ = INVALID_HANDLE_VALUE;
};

TEST_P(PortFaultDrill, ConnectFailsWithItsMessageAndAGoodPortStillConnects) {
  const Case& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(MakeFault(c.fault));
  StartUp();

  std::vector<std::string> told = c.told;
  if (c.cause != nullptr) told.push_back(DevicePathForPort("COM1") + ": " + c.cause);
  EXPECT_EQ(MemoLines(), told);
  EXPECT_EQ(PortHandle, INVALID_HANDLE_VALUE);
  EXPECT_EQ(form->LinkState, LinkIdle);
  // Choices without a link change the window and send nothing.
  form->rgChan1Mic->ItemIndex = 1;
  form->bTrimClick(form->bTrim);
  EXPECT_TRUE(Sent().empty());

  if (held_ != INVALID_HANDLE_VALUE) {
    CloseHandle(held_);
    held_ = INVALID_HANDLE_VALUE;
  }
  form->Memo1->Clear();
  form->COM31Click(form->COM31);
  EXPECT_EQ(MemoLines(), std::vector<std::string>{"Port opened.."});
  EXPECT_EQ(form->LinkState, LinkPolling);
  Commands sent = Sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), "RM 033B!");
}

INSTANTIATE_TEST_SUITE_P(
    Ports, PortFaultDrill,
    ::testing::Values(Case{"Missing", Fault::Missing, {"Port does not exist!"}, "no such device"},
                      Case{"HeldByAnotherProgram",
                           Fault::Held,
                           {"Windows denied access!"},
                           "held by another program"},
                      Case{"RegularFile",
                           Fault::RegularFile,
                           {"Port opened..", "GetCommState returned an Error"},
                           nullptr},
                      // ENOTDIR: no Windows text of its own, so its code is shown with words.
                      Case{"BelowAFile",
                           Fault::BelowAFile,
                           {"Port cannot be opened (error 3)!"},
                           "no such device (a part of the path is no folder)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
