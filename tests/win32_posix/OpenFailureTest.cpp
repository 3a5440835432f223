// The plain line that says why a port did not open.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "ports/ErrnoCauses.h"
#include "ports/OpenFailure.h"
#include "ports/PortMap.h"
#include "tests/support/PortTree.h"
#include "tests/win32_posix/PortFixture.h"

namespace win32_test {
namespace {

using ports::LastOpenFailureDetail;

const char* const kDialoutHint =
    "permission denied; add the user to the group dialout and log in again";

TEST(OpenFailureCauseTest, CausesInPlainWords) {
  struct Case {
    int error_number;
    std::string cause;
  };
  const Case cases[] = {
      {EACCES, kDialoutHint},
      {EPERM, kDialoutHint},
      {EBUSY, "held by another program"},
      {EWOULDBLOCK, "held by another program"},
      {ENOENT, "no such device"},
      {ENXIO, "no device stands behind this node"},
      {EIO, "Input/output error"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ports::OpenFailureCause(c.error_number, "dialout"), c.cause) << c.error_number;
  }
  EXPECT_EQ(ports::OpenFailureCause(EACCES, "uucp"),
            "permission denied; add the user to the group uucp and log in again");
}

using OpenFailureTest = PortTest;

TEST_F(OpenFailureTest, NamesTheDeviceAndTheCause) {
  MapPorts(line_.DevicePath(), kMissingDevice, plain_file_.Path(), second_line_.DevicePath());
  EXPECT_EQ(OpenPort("COM2"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(LastOpenFailureDetail(), std::string(kMissingDevice) + ": no such device");
  EXPECT_EQ(ports::LastOpenFailureCause(), "no such device");

  // COM1 is open already: the second open is refused by its lock.
  EXPECT_EQ(OpenPort("COM1"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(LastOpenFailureDetail(), line_.DevicePath() + ": held by another program");
  EXPECT_EQ(ports::LastOpenFailureCause(), ports::kHeldByAnotherProgram);

  EXPECT_NE(OpenPort("COM4"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(LastOpenFailureDetail(), "") << "a successful open leaves no detail";
  EXPECT_EQ(ports::LastOpenFailureCause(), "");
}

TEST_F(OpenFailureTest, DeviceHeldByAnotherProgram) {
  ASSERT_TRUE(CloseHandle(port_));
  int held = HoldLikeAnotherProgram(line_.DevicePath());
  ASSERT_GE(held, 0);
  EXPECT_EQ(OpenPort("COM1"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(LastOpenFailureDetail(), line_.DevicePath() + ": held by another program");
  ReleaseHold(held);
}

TEST_F(OpenFailureTest, PortWithNothingBehindIt) {
  PortTree empty_machine;
  ports::SetDiscoveryRoots(empty_machine.Sys(), empty_machine.Dev());
  MapPorts(line_.DevicePath(), "", plain_file_.Path(), second_line_.DevicePath());
  EXPECT_EQ(OpenPort("COM2"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(LastOpenFailureDetail(),
            "COM2: no serial port found for it (no UART at /dev/ttyS1, no USB or ACM adapter "
            "left for it)");
  EXPECT_EQ(OpenPort("LPT1"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(LastOpenFailureDetail(), "LPT1: no such port; the ports are COM1 to COM4");
  ports::SetDiscoveryRoots("/sys", "/dev");
}

// The device's own group is named when it lets its group in.
TEST_F(OpenFailureTest, GroupOfTheDevice) {
  EXPECT_EQ(ports::DeviceGroup(kMissingDevice), "dialout");
  ASSERT_EQ(chmod(plain_file_.Path().c_str(), 0600), 0);
  EXPECT_EQ(ports::DeviceGroup(plain_file_.Path()), "dialout") << "no way in through a group";
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another group needs root";
  const gid_t tty_group = 5;  // "tty" on Debian
  ASSERT_EQ(chown(plain_file_.Path().c_str(), 0, tty_group), 0);
  ASSERT_EQ(chmod(plain_file_.Path().c_str(), 0660), 0);
  EXPECT_EQ(ports::DeviceGroup(plain_file_.Path()), "tty");
}

// However small the first buffer, the entry is read whole: a group with many
// members is still named, not taken for "dialout".
TEST(GroupNameTest, ABufferTooSmallForTheEntryGrows) {
  const gid_t group = getegid();
  const std::optional<std::string> name = ports::GroupName(group);
  ASSERT_TRUE(name.has_value());
  for (size_t first : {size_t(1), size_t(8), size_t(64)})
    EXPECT_EQ(ports::GroupName(group, first), name) << first;
  EXPECT_EQ(ports::GroupName(static_cast<gid_t>(4000000000u), 1), std::nullopt) << "no such group";
}

// Opens COM3, a file no one but root may open, as a user without rights; the
// child process reports through its exit code, 0 for the expected detail.
int OpenAsNobody(const std::string& expected_detail) {
  pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    HANDLE port = CreateFileA("COM3", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, 0);
    if (port != INVALID_HANDLE_VALUE || GetLastError() != ERROR_ACCESS_DENIED) _exit(1);
    _exit(LastOpenFailureDetail() == expected_detail ? 0 : 2);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(OpenFailureTest, PermissionDeniedGivesTheGroupHint) {
  ASSERT_EQ(chmod(plain_file_.Path().c_str(), 0), 0);
  // Nothing of this test's own ports may be open in the child.
  ASSERT_TRUE(CloseHandle(port_));
  port_ = INVALID_HANDLE_VALUE;
  EXPECT_EQ(OpenAsNobody(plain_file_.Path() + ": " + kDialoutHint), 0);
}

}  // namespace
}  // namespace win32_test
