// What check prints and how it ends, and the plugin's report, from the
// outcomes of the consoles.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ctl/CheckReport.h"
#include "ctl/PluginReport.h"
#include "tests/ctl/PluginLine.h"

namespace {

// The cause may stay empty, for states whose text does not use one.
ConsoleOutcome Outcome(ConsoleState state, const std::string& cause = "") {
  ConsoleOutcome outcome;
  outcome.state = state;
  outcome.cause = cause;
  return outcome;
}

// Only the setting's name varies between the differences; caption and values are the same filler
// in each, as the state text lists names alone.
ConsoleOutcome Differing(std::vector<std::string> names) {
  ConsoleOutcome outcome = Outcome(ConsoleState::Differs);
  for (const std::string& name : names)
    outcome.differences.push_back({name, "Caption", "ch5", "ch3", "CH 5", "CH 3"});
  return outcome;
}

// Names count up from studio1 while the ports go round COM1 to COM4: for i = 5, (5 - 1) % 4 + 1
// gives COM1 again. Repeated ports do no harm here, because the reports are built from these
// values and no port is opened.
std::vector<PlannedConsole> Facility(size_t count) {
  std::vector<PlannedConsole> consoles;
  for (size_t i = 1; i <= count; ++i)
    consoles.push_back({{"studio" + std::to_string(i), "COM" + std::to_string((i - 1) % 4 + 1),
                         "s.conf", static_cast<int>(i)},
                        "/plans/s.conf",
                        SettingValues()});
  return consoles;
}

using S = ConsoleState;

}  // namespace

TEST(CheckReportTest, StateTexts) {
  EXPECT_EQ(StateText(Outcome(S::AsPlanned)), "as planned");
  EXPECT_EQ(StateText(Differing({"ch3", "phone1"})), "differs: ch3, phone1");
  EXPECT_EQ(StateText(Outcome(S::NoPlan)), "no plan");
  // The cause of a missing reply is left out of the text, whereas "cannot open" appends its cause.
  EXPECT_EQ(StateText(Outcome(S::NoReply, "no value from register 0x033B")), "no reply");
  EXPECT_EQ(StateText(Outcome(S::CannotOpen, "no such device")), "cannot open: no such device");
  // The escape byte comes out as the four characters \x1B, so a cause cannot send control
  // sequences to the terminal that shows the row.
  EXPECT_EQ(StateText(Outcome(S::CannotOpen, "bad\x1b[2J")), "cannot open: bad\\x1B[2J");
  EXPECT_EQ(StateText(Outcome(S::Held)), "held by another program");
  EXPECT_EQ(StateText(Outcome(S::TimedOut)), "timed out");
}

TEST(CheckReportTest, RowsLineUpInColumns) {
  std::vector<PlannedConsole> consoles = Facility(2);
  consoles[1].console.port = "rfc2217:studio2.example:4001";
  // The widths come from all consoles before a row is made. The second port has 28 characters, so
  // COM1 is padded to 28 and the gap of three follows in both rows.
  const RowWidths widths = WidthsOf(consoles);
  EXPECT_EQ(CheckRow(consoles[0].console, Outcome(S::AsPlanned), widths),
            "studio1   COM1                           as planned\n");
  EXPECT_EQ(CheckRow(consoles[1].console, Differing({"phone1"}), widths),
            "studio2   rfc2217:studio2.example:4001   differs: phone1\n");
}

// Exit status of check and status of the plugin for each mix of states.
TEST(CheckReportTest, ExitStatusOfEachMix) {
  // The two results rank the states differently, so each mix carries both: a held console leaves
  // check at 0 but makes the plugin warn.
  struct Mix {
    std::vector<ConsoleState> states;
    int check;
    PluginStatus plugin;
  };
  // The worst state decides, not the largest number: cannot open (2) outranks no reply and timed
  // out (3), which outrank differs (5). The mix of NoReply, CannotOpen and Differs therefore ends
  // with 2, although CannotOpen is neither first nor last.
  const Mix mixes[] = {
      {{S::AsPlanned, S::AsPlanned}, 0, PluginOk},
      {{S::AsPlanned, S::NoPlan}, 0, PluginOk},
      {{S::AsPlanned, S::Held}, 0, PluginWarning},
      {{S::AsPlanned, S::Differs, S::Held}, 5, PluginWarning},
      {{S::Differs, S::NoReply}, 3, PluginCritical},
      {{S::Differs, S::TimedOut}, 3, PluginCritical},
      {{S::NoReply, S::CannotOpen, S::Differs}, 2, PluginCritical},
      {{S::CannotOpen}, 2, PluginCritical},
  };
  for (size_t i = 0; i < std::size(mixes); ++i) {
    std::vector<ConsoleOutcome> outcomes;
    for (ConsoleState state : mixes[i].states) outcomes.push_back(Outcome(state));
    EXPECT_EQ(CheckExitCode(outcomes), mixes[i].check) << "mix " << i;
    EXPECT_EQ(FacilityStatus(outcomes), mixes[i].plugin) << "mix " << i;
  }
}

TEST(CheckReportTest, JsonHasOneMemberPerConsoleInTheFilesOrder) {
  std::vector<PlannedConsole> consoles = Facility(3);
  // An empty plan path is what becomes null in the JSON.
  consoles[2].planPath.clear();
  // Parsed as ordered_json because the plain json type sorts its members by key, which would hide
  // the order this test is about.
  const nlohmann::ordered_json json = nlohmann::ordered_json::parse(CheckJson(
      consoles,
      {Differing({"phone1"}), Outcome(S::CannotOpen, "no such device"), Outcome(S::NoPlan)}));
  ASSERT_EQ(json.size(), 3u);
  auto member = json.begin();
  EXPECT_EQ(member.key(), "studio1");
  EXPECT_EQ(member.value()["state"], "differs");
  EXPECT_EQ(member.value()["plan"], "/plans/s.conf");
  EXPECT_EQ(member.value()["differences"][0]["setting"], "phone1");
  ++member;
  EXPECT_EQ(member.key(), "studio2");
  // The whole object is compared, so a surplus member such as "differences" would fail here. The
  // state stays the bare "cannot open", with the cause in a member of its own.
  EXPECT_EQ(member.value(), nlohmann::ordered_json({{"port", "COM2"},
                                                    {"plan", "/plans/s.conf"},
                                                    {"state", "cannot open"},
                                                    {"cause", "no such device"}}));
  ++member;
  EXPECT_EQ(member.key(), "studio3");
  EXPECT_TRUE(member.value()["plan"].is_null());
  EXPECT_EQ(member.value()["state"], "no plan");
}

TEST(PluginReportTest, FirstLineAsMonitoringReadsIt) {
  std::vector<ConsoleOutcome> outcomes(12, Outcome(S::AsPlanned));
  // Index 2 is studio3, as the names start at 1.
  outcomes[2] = Differing({"phone1"});
  const std::string output = PluginOutput(Facility(12), outcomes);
  // Only studio3 gets a row, yet its name is padded to the eight characters of studio10: the
  // widths are taken over all twelve consoles, printed or not.
  EXPECT_EQ(output,
            "BRENNICK CONSOLES WARNING - 11 of 12 as planned. studio3 differs: phone1 | "
            "consoles=12 planned=11 differ=1 silent=0 unreachable=0\n"
            "studio3    COM3   differs: phone1\n");
  std::string why;
  // The checker gets the first line without its line break; the rows below it do not follow the
  // plugin line's format.
  std::optional<PluginLine> line = ParsePluginLine(output.substr(0, output.find('\n')), &why);
  ASSERT_TRUE(line) << why;
  EXPECT_EQ(line->status, "WARNING");
}

// Nagios turns every ";" of a plugin's output into ":", and "|" starts the
// performance data: neither stands in a text, a cause or a port.
TEST(PluginReportTest, EveryConsoleNotAsPlannedIsNamedAndCounted) {
  std::vector<PlannedConsole> consoles = Facility(6);
  // Holds both reserved characters, to show that a port is escaped and not reworded.
  consoles[3].console.port = "/dev/odd|na;me";
  // One outcome for each console of Facility(6), in the same order; outcome and console belong
  // together by index.
  const std::vector<ConsoleOutcome> outcomes = {
      Outcome(S::AsPlanned),
      Outcome(S::NoPlan),
      Outcome(S::Held),
      Outcome(S::CannotOpen, "the server closed the connection (a|b)"),
      Outcome(S::CannotOpen, "permission denied; add the user to the group dialout"),
      Outcome(S::TimedOut)};
  const std::string output = PluginOutput(consoles, outcomes);
  std::string why;
  const std::string first = output.substr(0, output.find('\n'));
  std::optional<PluginLine> line = ParsePluginLine(first, &why);
  ASSERT_TRUE(line) << why << "\n" << first;
  EXPECT_EQ(line->status, "CRITICAL");
  // In a cause ";" turns into a comma, which still reads as a sentence, while "|" is written as
  // \x7C.
  EXPECT_EQ(line->text,
            "1 of 6 as planned. studio2 no plan. studio3 held by another program. studio4 cannot "
            "open: the server closed the connection (a\\x7Cb). studio5 cannot open: permission "
            "denied, add the user to the group dialout. studio6 timed out");
  // The timed out console counts as silent and both that cannot be opened as unreachable. No plan
  // and held have no counter, so the four counts add up to 4 of 6 consoles.
  EXPECT_EQ(line->performance, (std::map<std::string, std::string>{{"consoles", "6"},
                                                                   {"planned", "1"},
                                                                   {"differ", "0"},
                                                                   {"silent", "1"},
                                                                   {"unreachable", "2"}}));
  // The + 1 skips the line break after the first line. studio1 is as planned and has no row. In
  // the port ";" becomes \x3B, not a comma, so the path stays recognisable.
  EXPECT_EQ(output.substr(first.size() + 1),
            "studio2   COM2             no plan\n"
            "studio3   COM3             held by another program\n"
            "studio4   /dev/odd\\x7Cna\\x3Bme   cannot open: the server closed the connection "
            "(a\\x7Cb)\n"
            "studio5   COM1             cannot open: permission denied, add the user to the "
            "group dialout\n"
            "studio6   COM2             timed out\n");
}

TEST(PluginReportTest, UnknownGivesEveryReason) {
  // The first reason shares the status line and each further one gets its own line, with ";"
  // replaced there too.
  const std::string output =
      PluginUnknownOutput({"f.conf:2: bad port 'x'", "f.conf:3: bad; very bad"});
  EXPECT_EQ(output,
            "BRENNICK CONSOLES UNKNOWN - f.conf:2: bad port 'x'\nf.conf:3: bad, very bad\n");
  std::string why;
  std::optional<PluginLine> line = ParsePluginLine(output.substr(0, output.find('\n')), &why);
  ASSERT_TRUE(line) << why;
  EXPECT_EQ(line->status, "UNKNOWN");
  // With no "|" in the line there is no performance data to parse, and the map stays empty.
  EXPECT_TRUE(line->performance.empty());
}

// The checker itself tells a line that breaks the format.
TEST(PluginLineTest, RefusesLinesOutsideTheFormat) {
  std::string why;
  // Each line breaks one rule: an unknown status word, no " - " after the status, a second "|", a
  // label without a value, a value that is no number, too many fields after the value, and ";" in
  // the text.
  for (const char* bad :
       {"BRENNICK CONSOLES FINE - all good", "BRENNICK CONSOLES OK all good",
        "BRENNICK CONSOLES OK - a | b | consoles=1", "BRENNICK CONSOLES OK - a | consoles",
        "BRENNICK CONSOLES OK - a | consoles=x", "BRENNICK CONSOLES OK - a | consoles=1;;;;;",
        "BRENNICK CONSOLES OK - a; b | consoles=1"})
    EXPECT_FALSE(ParsePluginLine(bad, &why)) << bad;
  // A valid line from another service, so the checker is not tied to this plugin's own output. It
  // has four fields after the value, where the refused line has five semicolons. Units are cut
  // off, 2643MB giving "2643", and a quoted label may contain a space.
  std::optional<PluginLine> line =
      ParsePluginLine("DISK OK - free space | /=2643MB;5948;5958;0;5968 'a b'=0.5s", &why);
  ASSERT_TRUE(line) << why;
  EXPECT_EQ(line->performance.at("/"), "2643");
  EXPECT_EQ(line->performance.at("a b"), "0.5");
}
