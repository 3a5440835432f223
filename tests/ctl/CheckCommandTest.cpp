// check: a dozen stand-in consoles of a building, in every state a console
// can be in, checked at once by the built program.
#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/ctl/FacilityFixture.h"
#include "tests/ctl/PluginLine.h"
#include "tests/support/Ser2Net.h"

namespace {

using namespace std::chrono_literals;

struct Studio {
  std::string name;
  std::string port;
  std::string plan;   // as the facility file gives it
  std::string state;  // the row's state
  int console = -1;   // index of its stand-in; -1: none behind the port
};

// A building of twelve studios. The facility file lies in a folder of its
// own with the plans below it, and the program runs elsewhere: relative plans
// are taken from the facility file's folder.
class BuildingTest : public FacilityTest {
 protected:
  void SetUp() override {
    FacilityTest::SetUp();
    std::filesystem::create_directories(Folder() + "/site/plans");
    WriteFile("site/plans/studio.conf", PlannedStateFile);

    for (int i = 0; i < 12; ++i) {
      const std::string name = "studio" + std::to_string(i + 1);
      std::vector<sim::RegisterSetting> registers;
      sim::Misbehaviour misbehaviour;
      std::string plan = "plans/studio.conf", state = "as planned";
      if (name == "studio3") registers = {{0x348, 4}}, state = "differs: phone1";
      if (name == "studio4") misbehaviour = Silent(), state = "no reply";
      if (name == "studio6") state = "held by another program";
      if (name == "studio7") plan = "", state = "no plan";
      studios_.push_back(
          {name, "", plan, state, static_cast<int>(AddConsole(registers, misbehaviour))});
      studios_.back().port = LineOf(i);
    }
    studios_[4].port = "/nonexistent/brennick-studio5";
    studios_[4].console = -1;
    studios_[4].state = "cannot open: no such device";

    // Studios 8 and 12 are reached through the real ser2net, with Com Port
    // Control and as a raw TCP port.
    server_ = std::make_unique<test_peer::Ser2Net>(
        std::vector<test_peer::Ser2NetOptions>{{LineOf(7), true}, {LineOf(11), false}});
    std::string error;
    ASSERT_TRUE(server_->Start(&error)) << error;
    studios_[7].port = server_->PortName(0);
    studios_[11].port = server_->PortName(1);
    hold_ = std::make_unique<LineHold>(studios_[5].port);
    ASSERT_TRUE(hold_->Held());
  }

  void TearDown() override {
    hold_.reset();
    if (server_) server_->Stop();
    FacilityTest::TearDown();
  }

  // The facility file of these studios, with a comment and a blank line.
  std::string Facility(const std::vector<size_t>& which) {
    std::string text = "# the building\n\n";
    for (size_t i : which)
      text += studios_[i].name + "  " + studios_[i].port + "  " + studios_[i].plan + "\n";
    WriteFile("site/building.conf", text);
    return "site/building.conf";
  }

  static std::vector<size_t> All() { return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}; }

  std::vector<Studio> studios_;
  std::unique_ptr<test_peer::Ser2Net> server_;
  std::unique_ptr<LineHold> hold_;
};

}  // namespace

TEST_F(BuildingTest, RowsInTheFilesOrderAndTheWorstStateInTheExitStatus) {
  CtlResult check = Run({"check", Facility(All())});
  EXPECT_EQ(check.code, 2) << "a console cannot be opened\n" << check.err;
  EXPECT_EQ(check.err, "");
  const std::vector<CheckRowParts> rows = RowsOf(check.out);
  ASSERT_EQ(rows.size(), studios_.size()) << check.out;
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].name, studios_[i].name);
    EXPECT_EQ(rows[i].port, studios_[i].port);
    EXPECT_EQ(rows[i].state, studios_[i].state) << rows[i].name;
    EXPECT_EQ(rows[i].stateColumn, rows[0].stateColumn) << "the states line up";
  }
  // Every console that answered was only read, as show reads; the silent one
  // was asked twice for its first register; the held one was not touched.
  for (const Studio& studio : studios_) {
    if (studio.console < 0) continue;
    const std::vector<std::string> commands = CommandsOf(studio.console);
    if (studio.name == "studio4")
      EXPECT_EQ(commands, (std::vector<std::string>{"RM 033B!", "RM 033B!"}));
    else if (studio.name == "studio6")
      EXPECT_TRUE(commands.empty());
    else
      EXPECT_EQ(commands, ReadsOfAllSettings) << studio.name;
  }
}

TEST_F(BuildingTest, JsonHasOneMemberPerConsole) {
  CtlResult check = Run({"--json", "check", Facility(All())});
  EXPECT_EQ(check.code, 2) << check.err;
  const nlohmann::ordered_json json = nlohmann::ordered_json::parse(check.out);
  ASSERT_EQ(json.size(), studios_.size()) << check.out;
  const std::string plan = "site/plans/studio.conf";
  size_t i = 0;
  for (auto member = json.begin(); member != json.end(); ++member, ++i) {
    const Studio& studio = studios_[i];
    EXPECT_EQ(member.key(), studio.name);
    EXPECT_EQ(member.value()["port"], studio.port);
    if (studio.plan.empty())
      EXPECT_TRUE(member.value()["plan"].is_null());
    else
      EXPECT_EQ(member.value()["plan"], plan);
  }
  EXPECT_EQ(json["studio1"]["state"], "as planned");
  EXPECT_EQ(json["studio3"]["state"], "differs");
  EXPECT_EQ(json["studio3"]["differences"],
            nlohmann::ordered_json::parse(R"([{"setting":"phone1","caption":"Phone 1",
              "console":"ch5","file":"ch3","console_text":"CH 5","file_text":"CH 3"}])"));
  EXPECT_EQ(json["studio4"]["state"], "no reply");
  EXPECT_EQ(json["studio4"]["cause"], "no value from register 0x033B");
  EXPECT_EQ(json["studio5"]["state"], "cannot open");
  EXPECT_EQ(json["studio5"]["cause"], "no such device");
  EXPECT_EQ(json["studio6"]["state"], "held by another program");
  EXPECT_EQ(json["studio7"]["state"], "no plan");
  EXPECT_EQ(json["studio8"]["state"], "as planned");
  EXPECT_EQ(json["studio12"]["state"], "as planned");
}

// Each mix of states as check's exit status and as the plugin's status.
TEST_F(BuildingTest, ExitStatusOfEachMix) {
  struct Mix {
    const char* what;
    std::vector<size_t> studios;
    int check;
    int plugin;
    const char* text;  // the plugin's text
  };
  const Mix mixes[] = {
      {"as planned", {0, 1, 7, 11}, 0, 0, "4 of 4 as planned"},
      {"with no plan", {0, 6}, 0, 0, "1 of 2 as planned. studio7 no plan"},
      {"with one held", {0, 5}, 0, 1, "1 of 2 as planned. studio6 held by another program"},
      {"with one differing",
       {0, 2, 5},
       5,
       1,
       "1 of 3 as planned. studio3 differs: phone1. studio6 held by another program"},
      {"with one silent",
       {0, 2, 3},
       3,
       2,
       "1 of 3 as planned. studio3 differs: phone1. studio4 no reply"},
      {"with one missing",
       {0, 2, 3, 4},
       2,
       2,
       "1 of 4 as planned. studio3 differs: phone1. studio4 no reply. studio5 cannot open: no "
       "such device"},
  };
  for (const Mix& mix : mixes) {
    SCOPED_TRACE(mix.what);
    const std::string facility = Facility(mix.studios);
    CtlResult check = Run({"check", facility});
    EXPECT_EQ(check.code, mix.check) << check.out << check.err;

    CtlResult plugin = Run({"check", "--plugin", facility});
    const std::vector<std::string> lines = Lines(plugin.out);
    ASSERT_FALSE(lines.empty());
    std::string why;
    const std::optional<PluginLine> line = ParsePluginLine(lines[0], &why);
    ASSERT_TRUE(line) << why << ": " << lines[0];
    EXPECT_EQ(plugin.code, mix.plugin) << plugin.out;
    EXPECT_EQ(PluginExitStatus(line->status), plugin.code);
    EXPECT_EQ(line->service, "BRENNICK CONSOLES");
    EXPECT_EQ(line->text, mix.text);
    EXPECT_EQ(line->performance.at("consoles"), std::to_string(mix.studios.size()));
    // One more line for each console not as planned.
    size_t notAsPlanned = 0;
    for (size_t i : mix.studios) notAsPlanned += studios_[i].state != "as planned";
    EXPECT_EQ(lines.size(), 1 + notAsPlanned) << plugin.out;
  }
}

TEST_F(BuildingTest, PluginReportOfTheWholeBuilding) {
  CtlResult plugin = Run({"check", "--plugin", Facility(All())});
  EXPECT_EQ(plugin.code, 2);
  const std::vector<std::string> lines = Lines(plugin.out);
  ASSERT_EQ(lines.size(), 6u) << plugin.out;
  std::string why;
  const std::optional<PluginLine> line = ParsePluginLine(lines[0], &why);
  ASSERT_TRUE(line) << why;
  EXPECT_EQ(line->status, "CRITICAL");
  EXPECT_EQ(line->performance, (std::map<std::string, std::string>{{"consoles", "12"},
                                                                   {"planned", "7"},
                                                                   {"differ", "1"},
                                                                   {"silent", "1"},
                                                                   {"unreachable", "1"}}));
  const std::vector<CheckRowParts> rows = RowsOf(plugin.out.substr(lines[0].size() + 1));
  const char* named[] = {"studio3", "studio4", "studio5", "studio6", "studio7"};
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].name, named[i]);
}

// The slow console alone takes more than five seconds to read; the run
// stops at its timeout, the slow console's row says so, and its port is
// closed properly. How soon it stops is the benchmark's to time.
TEST_F(FacilityTest, PluginRunEndsWithinItsTimeNamingWhatTimedOut) {
  const size_t quick = AddConsole();
  const size_t slow = AddConsole({}, Slow());
  WriteFile("plan.conf", PlannedStateFile);
  const std::string facility = WriteFile(
      "building.conf", "quick " + LineOf(quick) + " plan.conf\nslow " + LineOf(slow) + "\n");
  CtlResult plugin = Run({"check", "--plugin", "-t", "1", facility});
  EXPECT_EQ(plugin.code, 2);
  const std::vector<std::string> lines = Lines(plugin.out);
  ASSERT_EQ(lines.size(), 2u) << plugin.out;
  EXPECT_EQ(lines[0],
            "BRENNICK CONSOLES CRITICAL - 1 of 2 as planned. slow timed out | consoles=2 "
            "planned=1 differ=0 silent=1 unreachable=0");
  const std::vector<CheckRowParts> rows = RowsOf(lines[1]);
  EXPECT_EQ(rows[0].name, "slow");
  EXPECT_EQ(rows[0].port, LineOf(slow));
  EXPECT_EQ(rows[0].state, "timed out");
  EXPECT_EQ(CommandsOf(quick), ReadsOfAllSettings);
  // Each of its seven reads needs a second try: the run ended before them.
  EXPECT_LT(CommandsOf(slow).size(), 2 * ReadsOfAllSettings.size()) << "it was not read to the end";
  EXPECT_TRUE(IsFree(LineOf(slow)));
  EXPECT_FALSE(IsMarkedExclusive(LineOf(slow))) << "its port was closed properly";
}

TEST_F(FacilityTest, BadFacilityFileOpensNoPort) {
  const size_t console = AddConsole();
  const std::string facility = WriteFile("building.conf", "studio1 " + LineOf(console) +
                                                              "\nstudio2 COM2 missing.conf\n"
                                                              "studio3 COM9\n");
  CtlResult check = Run({"check", facility});
  EXPECT_EQ(check.code, 1);
  EXPECT_EQ(check.out, "");
  EXPECT_NE(check.err.find(facility + ":3: bad port 'COM9'"), std::string::npos) << check.err;
  EXPECT_NE(check.err.find(facility + ":2: plan " + Folder() +
                           "/missing.conf: No such file or directory"),
            std::string::npos)
      << check.err;
  EXPECT_NE(check.err.find("no port was opened"), std::string::npos);

  CtlResult plugin = Run({"check", "--plugin", facility});
  EXPECT_EQ(plugin.code, 3);
  std::string why;
  const std::optional<PluginLine> line = ParsePluginLine(Lines(plugin.out).at(0), &why);
  ASSERT_TRUE(line) << why;
  EXPECT_EQ(line->status, "UNKNOWN");
  EXPECT_EQ(line->text, facility +
                            ":3: bad port 'COM9' (COM1 to COM4, a device path such as "
                            "/dev/ttyUSB0, tcp:HOST:PORT or rfc2217:HOST:PORT)");

  CtlResult badOption = Run({"check", "--plugin", "--timeout", "never", facility});
  EXPECT_EQ(badOption.code, 3);
  EXPECT_EQ(badOption.out, "BRENNICK CONSOLES UNKNOWN - --timeout takes seconds, 1 to 3600\n");

  CtlResult empty = Run({"check", WriteFile("empty.conf", "# nothing yet\n")});
  EXPECT_EQ(empty.code, 1);
  EXPECT_TRUE(CommandsOf(console).empty()) << "no port was opened";
}

// Two consoles of a facility cannot share a line: a COM port and the device
// it names are one port. Before, both were opened at once, and one of them
// found the line held at random.
TEST_F(FacilityTest, AComPortAndItsDeviceAreOnePort) {
  StartConsole(0);
  const std::string facility =
      WriteFile("building.conf", "studio1 COM1\nstudio2 " + Console(0).SlavePath() + "\n");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"check", facility},
        std::vector<std::string>{"check", "--plugin", facility}}) {
    CtlResult check = Run(arguments);
    EXPECT_EQ(check.code, arguments.size() == 2 ? 1 : 3);
    EXPECT_NE((check.out + check.err)
                  .find(facility + ":2: port " + Console(0).SlavePath() +
                        " is given twice (first at line 1 as COM1)"),
              std::string::npos)
        << check.out << check.err;
  }
  EXPECT_TRUE(NewCommands(0).empty()) << "no port was opened";
}

// A line of ports.conf that cannot be used is told as the other commands
// tell it, the facility's COM port is opened all the same; the plugin tells
// it after its status line, the first line a monitoring system reads.
TEST_F(FacilityTest, UnusableLinesOfPortsConfAreTold) {
  const size_t console = AddConsole();
  LeavePortUnset(2);
  WritePortsConf("COM2=" + LineOf(console) + "\nCOM7=/dev/ttyS6\n");
  const std::string problem = Folder() +
                              "/config/brennick-console-setup/ports.conf: line 2: \"COM7\" is no "
                              "port; the ports are COM1 to COM4";
  const std::string facility = WriteFile("building.conf", "studio2 COM2\n");
  const std::string backups = Folder() + "/backups";
  std::filesystem::create_directory(backups);

  CtlResult check = Run({"check", facility});
  EXPECT_EQ(check.code, 0);
  EXPECT_EQ(check.out, "studio2   COM2   no plan\n");
  EXPECT_EQ(check.err, "brennick-ctl: " + problem + "\n");

  CtlResult backup = Run({"backup", "--facility", facility, backups});
  EXPECT_EQ(backup.code, 0);
  EXPECT_EQ(backup.err, "brennick-ctl: " + problem + "\n");
  EXPECT_TRUE(std::filesystem::exists(backups + "/studio2.conf"));

  CtlResult plugin = Run({"check", "--plugin", facility});
  EXPECT_EQ(plugin.code, 0);
  EXPECT_EQ(plugin.err, "");
  const std::vector<std::string> lines = Lines(plugin.out);
  ASSERT_EQ(lines.size(), 3u) << plugin.out;
  EXPECT_EQ(lines[0].rfind("BRENNICK CONSOLES OK - 0 of 1 as planned. studio2 no plan | ", 0), 0u);
  EXPECT_EQ(lines[2], Folder() +
                          "/config/brennick-console-setup/ports.conf: line 2: \"COM7\" is no "
                          "port, the ports are COM1 to COM4");
  EXPECT_EQ(CommandsOf(console).size(), 3 * ReadsOfAllSettings.size());
}

// --jobs: at most that many consoles open at once. Each console's log says
// when its commands came: the first two are read side by side, and the third
// begins only once one of them is done.
TEST_F(FacilityTest, JobsCapTheConsolesOpenAtOnce) {
  sim::Misbehaviour late;
  late.reply_delay_ms = 50;
  const size_t first = AddConsole({}, late);
  const size_t second = AddConsole({}, late);
  const size_t third = AddConsole();
  const std::string facility =
      WriteFile("building.conf", "first " + LineOf(first) + "\nsecond " + LineOf(second) +
                                     "\nthird " + LineOf(third) + "\n");
  CtlResult check = Run({"check", "--jobs", "2", facility});
  EXPECT_EQ(check.code, 0) << check.err;
  const std::vector<CheckRowParts> rows = RowsOf(check.out);
  ASSERT_EQ(rows.size(), 3u) << check.out;
  for (const CheckRowParts& row : rows) EXPECT_EQ(row.state, "no plan") << row.name;

  auto commandTimes = [&](size_t index) {
    std::vector<std::chrono::steady_clock::time_point> times;
    for (const auto& entry : Sim(index).LogSoFar())
      times.push_back(Sim(index).StartedAt() + entry.since_start);
    return times;
  };
  const auto firstTimes = commandTimes(first);
  const auto secondTimes = commandTimes(second);
  const auto thirdTimes = commandTimes(third);
  for (const auto& times : {firstTimes, secondTimes, thirdTimes})
    ASSERT_EQ(times.size(), ReadsOfAllSettings.size());
  EXPECT_LT(secondTimes.front(), firstTimes.back()) << "two at once";
  EXPECT_LT(firstTimes.front(), secondTimes.back()) << "two at once";
  EXPECT_GT(thirdTimes.front(), std::min(firstTimes.back(), secondTimes.back()))
      << "the third waits for one of the first two";
}
