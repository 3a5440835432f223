/*
 * Loads a facility file and then the plan that each accepted line names, gathering the refusals of
 * both in one list so that a single run tells them all. That list also decides the result: it must
 * be empty on entry, since whatever it holds makes the load fail. Consoles are appended even when
 * something was refused, so they count only after true.
 */
#include "ctl/FacilityInput.h"

#include "files/BoundedRead.h"
#include "protocol/Printable.h"
#include "protocol/SettingFile.h"

namespace {

// Reads the plan of one line; a refusal names the facility file's line and
// then the plan's own place.
std::optional<SettingValues> ReadPlan(const std::string& facilityPath,
                                      const FacilityConsole& console, const std::string& planPath,
                                      std::vector<std::string>* refusals) {
  const std::string place = Printable(facilityPath) + ":" + std::to_string(console.line) + ": ";
  const BoundedRead file = ReadBoundedFile(planPath);
  if (!file.Read()) {
    refusals->push_back(place + "plan " + Printable(planPath) + ": " + file.error);
    return std::nullopt;
  }
  // A list of its own, so that Empty() below speaks of this plan alone and not of earlier lines.
  RefusalList planRefusals;
  SettingValues plan = ParseSettingFile(file.text, planPath, &planRefusals);
  for (const std::string& refusal : planRefusals.Summary())
    refusals->push_back(place + "plan " + refusal);
  if (!planRefusals.Empty()) return std::nullopt;
  return plan;
}

}  // namespace

bool LoadFacility(const std::string& path, std::vector<PlannedConsole>* consoles,
                  std::vector<std::string>* refusals) {
  const BoundedRead file = ReadBoundedFile(path);
  if (!file.Read()) {
    refusals->push_back(Printable(path) + ": " + file.error);
    return false;
  }
  const std::vector<FacilityConsole> lines = ParseFacilityFile(file.text, path, refusals);
  // A file whose lines were all refused has its messages already.
  if (refusals->empty() && lines.empty())
    refusals->push_back(Printable(path) +
                        ": no console in it (NAME PORT [SETTINGS-FILE] per line)");
  for (const FacilityConsole& console : lines) {
    PlannedConsole planned{console, "", std::nullopt};
    if (!console.plan.empty()) {
      planned.planPath = PlanPath(path, console.plan);
      // A refused plan leaves nullopt, as a line without a plan does; the refusal added makes the
      // whole load fail.
      planned.plan = ReadPlan(path, console, planned.planPath, refusals);
    }
    consoles->push_back(planned);
  }
  return refusals->empty();
}

std::vector<std::string> PortsOf(const std::vector<PlannedConsole>& consoles) {
  std::vector<std::string> ports;
  for (const PlannedConsole& planned : consoles) ports.push_back(planned.console.port);
  return ports;
}
