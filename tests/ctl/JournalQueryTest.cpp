// Which journal lines `journal` prints: --since and --port.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "ctl/JournalQuery.h"

namespace {

// In milliseconds, the unit of all times in these tests.
const long long Hour = 3600 * 1000LL;
// 2026-12-15 10:00:00 UTC.
const long long Now = 20802 * 24 * Hour + 10 * Hour;

JournalEntry Entry(const std::string& time, const std::string& port, const std::string& device) {
  JournalEntry entry;
  entry.time = time;
  entry.port = port;
  entry.device = device;
  return entry;
}

// Runs the test in a zone of its choice and puts the machine's back.
class InZone {
 public:
  // The C library takes up a changed TZ for certain only at tzset, so both the constructor and the
  // destructor call it. If TZ was not set before, old_ stays empty and the destructor removes the
  // variable: an empty TZ would not be the same as none.
  explicit InZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~InZone() {
    if (old_)
      setenv("TZ", old_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

}  // namespace

TEST(JournalQueryTest, SinceTakesATimeOrASpanBackFromNow) {
  // The rule is spelled out in POSIX form, so the test needs no zone database. The sign is
  // reversed there: CET-1 is an hour ahead of UTC.
  InZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  // A date alone means local midnight: 2026-12-15 in CET is 23:00 UTC the day before, 11 hours
  // before Now. In July 02:00 local is midnight UTC, the start of day 20635.
  struct Case {
    const char* text;
    std::optional<long long> ms;
  } cases[] = {
      {"2h", Now - 2 * Hour},
      {"30m", Now - Hour / 2},
      {"7d", Now - 7 * 24 * Hour},
      {"90s", Now - 90 * 1000},
      {"2026-12-15T09:00:00Z", Now - Hour},
      {"2026-12-15T11:30:00.500+01:00", Now + Hour / 2 + 500},
      // Local time: an hour ahead of UTC in December, two in July.
      {"2026-12-15 10:00", Now - Hour},
      {"2026-12-15", Now - 11 * Hour},
      {"2026-07-01 02:00", (20635 * 24) * Hour},
      {"", std::nullopt},
      {"2h ago", std::nullopt},
      {"h", std::nullopt},
      {"-2h", std::nullopt},
      {"2026-12-32", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(SinceMilliseconds(c.text, Now), c.ms) << c.text;
}

// The window's entry has a port name that differs from its device, while the other has the device
// path for both. So the path finds both entries and COM2 just the first.
TEST(JournalQueryTest, APortIsMatchedByItsNameOrItsDevice) {
  const JournalEntry window = Entry("2026-12-15T10:00:00.000+00:00", "COM2", "/dev/ttyUSB1");
  const JournalEntry ctl = Entry("2026-12-15T10:00:00.000+00:00", "/dev/ttyUSB1", "/dev/ttyUSB1");
  struct Case {
    const char* port;
    bool window, ctl;
  } cases[] = {
      {"COM2", true, false},        {"com2", true, false},          {"COM1", false, false},
      {"/dev/ttyUSB1", true, true}, {"/dev/ttyUSB0", false, false},
  };
  for (const Case& c : cases) {
    JournalQuery query;
    query.port = c.port;
    EXPECT_EQ(Matches(query, window), c.window) << c.port;
    EXPECT_EQ(Matches(query, ctl), c.ctl) << c.port;
  }
  EXPECT_TRUE(Matches(JournalQuery{}, window)) << "no query: every line";
}

// The entries have different offsets, so instants must be compared and not texts: 11:00:00+01:00
// is exactly Now and is kept, 10:59:59.999+01:00 is a millisecond before it and is not.
TEST(JournalQueryTest, SinceKeepsWhatCameAtOrAfterIt) {
  JournalQuery query;
  query.sinceMs = Now;
  EXPECT_TRUE(Matches(query, Entry("2026-12-15T11:00:00.000+01:00", "COM1", "")));
  EXPECT_TRUE(Matches(query, Entry("2026-12-15T10:00:01.000Z", "COM1", "")));
  EXPECT_FALSE(Matches(query, Entry("2026-12-15T10:59:59.999+01:00", "COM1", "")));
}

TEST(JournalQueryTest, TimesAreShownInTheLocalZoneToTheSecond) {
  InZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  EXPECT_EQ(LocalTimeText(Now + 250), "2026-12-15 11:00:00");
  // Noon at -04:00 is 16:00 UTC, and 18:00 in the summer time of the zone set above.
  EXPECT_EQ(LocalTimeText(*EntryMilliseconds(Entry("2026-07-01T12:00:00.000-04:00", "", ""))),
            "2026-07-01 18:00:00");
  EXPECT_FALSE(EntryMilliseconds(Entry("2026-07-01 12:00", "", ""))) << "a line without its zone";
}
