// What the window says about the ports: the port menu's items name the device
// behind each COM number, and the caption names the port and how its link
// stands.
#include "console/PortLabels.h"
#include "tests/console/ConsoleFixture.h"
#include "tests/support/PortTree.h"
#include "tests/support/TestPorts.h"

using namespace std::chrono_literals;

namespace {

// Checks the label texts twice: first from the functions that build them, with made-up entries,
// then as the form shows them in its menu and caption. The menu tests build a machine in a
// PortTree, point discovery at it and open the port menu again after each change. The caption test
// keeps one simulated console and changes how it behaves between ticks called by hand, so each
// caption follows from the state before it and the order of its steps matters.
const char* const Ftdi = "usb-FTDI_FT232R_USB_UART_A10KQ3JF-if00-port0";
const char* const Acm = "usb-Brennick_Console_Link_0042-if00";

TEST(PortLabelTextTest, ItemsAndCaptions) {
  const ports::PortEntry adapter{"/dev/serial/by-id/x", "ttyUSB0", "FT232R USB UART", true};
  // An entry with no fields set stands for a COM number that leads to no device.
  const ports::PortEntry none;
  EXPECT_EQ(PortItemCaption(2, adapter), "COM2   ttyUSB0  FT232R USB UART");
  EXPECT_EQ(PortItemCaption(3, none), "COM3   (none)");
  EXPECT_EQ(PortItemCaption(1, {"/dev/ttyUSB0", "ttyUSB0", "R&D Link", true}),
            "COM1   ttyUSB0  R&&D Link")
      << "an & in a product name is no mnemonic";

  struct Case {
    LinkCondition condition;
    std::string caption;
  };
  // NotYetOpened leaves the port out of the caption even though COM2 and its entry are passed in.
  const Case cases[] = {
      {LinkCondition::NotYetOpened, "Brennick Console Setup"},
      {LinkCondition::Connecting, "Brennick Console Setup - COM2 (ttyUSB0): connecting"},
      {LinkCondition::Connected, "Brennick Console Setup - COM2 (ttyUSB0): connected"},
      {LinkCondition::NoReply, "Brennick Console Setup - COM2 (ttyUSB0): no reply"},
      {LinkCondition::RepliesUnreadable,
       "Brennick Console Setup - COM2 (ttyUSB0): replies unreadable"},
      {LinkCondition::CannotOpen, "Brennick Console Setup - COM2 (ttyUSB0): cannot open"},
      {LinkCondition::Lost, "Brennick Console Setup - COM2 (ttyUSB0): lost, trying again"},
  };
  for (const Case& c : cases) EXPECT_EQ(LinkCaption(2, adapter, c.condition), c.caption);
  // With no device behind the number, the caption drops both COM3 and the "cannot open" wording.
  EXPECT_EQ(LinkCaption(3, none, LinkCondition::CannotOpen), "Brennick Console Setup - no port");
}

class PortLabelsTest : public ConsoleTest {
 protected:
  // The roots outlast a test, while its PortTree is local to the test body, so a later test would
  // search a tree that is gone.
  void TearDown() override {
    ports::SetDiscoveryRoots("/sys", "/dev");
    ConsoleTest::TearDown();
  }
  // The machine is the made-up tree; no BRENNICK_COMn is set.
  void UseMachine(const PortTree& tree) {
    ports::SetDiscoveryRoots(tree.Sys(), tree.Dev());
    // The last argument makes setenv replace a value that is already there. A variable left over
    // from the fixture would win over the tree's devices.
    for (int n = 1; n <= 4; ++n) setenv(("BRENNICK_COM" + std::to_string(n)).c_str(), "", 1);
  }
  // The captions come in menu order, so index 2 is COM3.
  std::vector<std::string> ItemCaptions() const {
    std::vector<std::string> captions;
    for (TMenuItem* item : {form->COM11, form->COM21, form->COM31, form->COM41})
      captions.push_back(String(item->Caption).str());
    return captions;
  }
  std::string Caption() const { return String(form->Caption).str(); }
};

TEST_F(PortLabelsTest, MenuOfAMachineWithoutPorts) {
  PortTree tree;
  UseMachine(tree);
  form->FormCreate(form);
  EXPECT_EQ(ItemCaptions(), (std::vector<std::string>{"COM1   (none)", "COM2   (none)",
                                                      "COM3   (none)", "COM4   (none)"}));
}

TEST_F(PortLabelsTest, MenuNamesTheDevicesAndIsMadeAgainWhenItOpens) {
  PortTree tree;
  // Of the four ports only ttyS0, added with 4, gets a COM number. Those added with 0 are passed
  // over, which leaves COM2 to ttyACM0.
  tree.AddSerialPort(0, 4);
  for (int n : {1, 2, 3}) tree.AddSerialPort(n, 0);
  tree.PlugAdapter("ttyUSB0", Ftdi, "FT232R USB UART");
  tree.PlugAdapter("ttyACM0", Acm, "Console Link");
  UseMachine(tree);
  form->FormCreate(form);
  // ttyACM0 comes ahead of ttyUSB0 although it was plugged in second, so the numbers do not follow
  // the order of plugging.
  EXPECT_EQ(ItemCaptions(),
            (std::vector<std::string>{"COM1   ttyS0", "COM2   ttyACM0  Console Link",
                                      "COM3   ttyUSB0  FT232R USB UART", "COM4   (none)"}));

  // Pulled out: the adapter keeps its number.
  tree.UnplugAdapter("ttyUSB0", Ftdi);
  // Opening the menu is what makes the captions again; a change in the tree does not show before
  // this call.
  form->COMPort1Click(form->COMPort1);
  EXPECT_EQ(ItemCaptions()[2], "COM3   ttyUSB0  FT232R USB UART  (unplugged)");

  // Back under another kernel name, with a new adapter beside it.
  tree.PlugAdapter("ttyUSB1", Ftdi, "FT232R USB UART");
  // The first adapter returns with the same by-id name, so it keeps COM3 as ttyUSB1. This one has
  // a new name and takes the free COM4.
  tree.PlugAdapter("ttyUSB2", "usb-1a86_USB_Serial-if00-port0", "USB Serial");
  form->COMPort1Click(form->COMPort1);
  EXPECT_EQ(ItemCaptions(), (std::vector<std::string>{
                                "COM1   ttyS0", "COM2   ttyACM0  Console Link",
                                "COM3   ttyUSB1  FT232R USB UART", "COM4   ttyUSB2  USB Serial"}));

  // The environment wins.
  setenv("BRENNICK_COM1", console.Path().c_str(), 1);
  form->COMPort1Click(form->COMPort1);
  // Cuts off the five characters of "/dev/", so "/dev/pts/4" would show as "pts/4".
  EXPECT_EQ(ItemCaptions()[0], "COM1   " + console.Path().substr(5));
}

TEST_F(PortLabelsTest, CaptionInEachStateOfTheLink) {
  const std::string com1 = "Brennick Console Setup - COM1 (" + console.Path().substr(5) + "): ";
  form->FormCreate(form);
  EXPECT_EQ(Caption(), "Brennick Console Setup");

  // While the settings are read the caption names the port already.
  std::string duringReadBack;
  TTimer sampler(nullptr);
  sampler.Interval = 1;
  sampler.OnTimer = [&](TObject*) {
    // Keeps the first caption seen while a read waits. This must be sampled from a timer, because
    // the tick below returns only when the read-back is over.
    if (ReadWaiting() && duringReadBack.empty()) duringReadBack = Caption();
  };
  form->Timer1Timer(form->Timer1);
  sampler.Enabled = false;
  EXPECT_EQ(duringReadBack, com1 + "connecting");
  EXPECT_EQ(Caption(), com1 + "connected");

  console.Console().SetMisbehaviour(SilentConsole().misbehaviour);
  form->Timer1Timer(form->Timer1);
  EXPECT_EQ(Caption(), com1 + "no reply");
  console.Console().SetMisbehaviour(sim::Misbehaviour());
  PumpFor(700ms);  // past the time a late reply may take
  form->Timer1Timer(form->Timer1);
  EXPECT_EQ(Caption(), com1 + "connected");

  // Replies come, but none carries a value: a line at another speed.
  sim::Misbehaviour noise;
  noise.flood = sim::FloodKind::kLetters;
  // 2 to the power of 30 bytes, about a thousand million, so the noise does not run dry before the
  // test turns it off.
  noise.flood_total_bytes = std::size_t(1) << 30;
  console.Console().SetMisbehaviour(noise);
  // The noise is on the line before the read: the reply waits behind it.
  ASSERT_TRUE(PumpUntil([&] { return console.Console().PendingOutput() > 0; }, 5s));
  form->Timer1Timer(form->Timer1);
  EXPECT_EQ(Caption(), com1 + "replies unreadable");
  console.Console().SetMisbehaviour(sim::Misbehaviour());
  PumpFor(700ms);
  form->Timer1Timer(form->Timer1);
  EXPECT_EQ(Caption(), com1 + "connected");

  form->COM21Click(form->COM21);
  EXPECT_EQ(Caption(), "Brennick Console Setup - COM2 (" + MissingDevicePath(2) + "): cannot open");
  form->Timer1Timer(form->Timer1);  // polling on with no link: still COM2
  EXPECT_EQ(Caption(), "Brennick Console Setup - COM2 (" + MissingDevicePath(2) + "): cannot open");

  // With an empty tree and no variable, COM3 has no device at all, unlike COM2, which names one
  // that cannot be opened.
  PortTree empty_machine;
  ports::SetDiscoveryRoots(empty_machine.Sys(), empty_machine.Dev());
  setenv("BRENNICK_COM3", "", 1);
  form->COM31Click(form->COM31);
  EXPECT_EQ(Caption(), "Brennick Console Setup - no port");
}

}  // namespace
