// SPDX-License-Identifier: MIT
#include "foreign_host.h"

#include <cstdio>
#include <cstdlib>

namespace {

std::string from_env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

// Only "qemu" and "wine" are recognised, and "dos" is never chosen here. The abort check works
// because native is the default: a non-empty value that neither branch matched leaves the kind at
// native.
foreign_host foreign_host_from_environment() {
  foreign_host host;
  const std::string kind = from_env("TEST_FOREIGN_HOST");
  if (kind == "qemu") host.kind = host_kind::qemu;
  if (kind == "wine") host.kind = host_kind::wine;
  if (!kind.empty() && host.kind == host_kind::native) {
    std::fprintf(stderr, "TEST_FOREIGN_HOST is neither qemu nor wine\n");
    std::abort();
  }
  host.emulator = from_env("TEST_EMULATOR");
  host.root = from_env("TEST_EMULATOR_ROOT");
  return host;
}

row_plan plan_row(const foreign_host& host, const std::string& program, const cli_case& row) {
  row_plan plan;
  // The row's own invocation name; row.argv must hold at least one word.
  const std::string& asked = row.argv[0];
  plan.file = program;
  plan.name = asked;
  switch (host.kind) {
    case host_kind::native:
    case host_kind::qemu:
      break;
    case host_kind::wine:
      if (row.flags & case_host) plan.fit = row_fit::host_files;
      else if (asked != "test" && asked != "[") plan.fit = row_fit::invocation_name;
      // Wine cannot choose argv[0], so the bracket form starts a sibling "[.exe" instead. For
      // example, "/b/test.exe" becomes "/b/[.exe". With no slash, npos + 1 wraps to 0, giving a
      // bare "[.exe".
      if (asked == "[") plan.file = program.substr(0, program.find_last_of('/') + 1) + "[.exe";
      plan.name = wine_name(plan.file);
      break;
    case host_kind::dos:
      if (row.flags & case_host) plan.fit = row_fit::host_files;
      else if (asked == "[") plan.fit = row_fit::bracket_form;
      else if (asked != "test") plan.fit = row_fit::invocation_name;
      // Under dos the program sees the path DOS gives, so the name is `program` unchanged.
      plan.name = program;
      break;
  }
  plan.out = row.out == "<usage>" ? expected_usage(plan.name) : row.out;
  // The expected message begins with the asked name, which is swapped for the name seen. For
  // example, "test: x" with name "Z:\b\test.exe" gives "Z:\b\test.exe: x".
  plan.err = row.err.empty() ? row.err : plan.name + row.err.substr(asked.size());
  return plan;
}

foreign_command foreign_start(const foreign_host& host, const std::string& file,
                              const std::vector<std::string>& argv) {
  foreign_command command;
  switch (host.kind) {
    case host_kind::native:
      command.path = file;
      break;
    case host_kind::qemu:
      // binfmt_misc may not be registered: qemu is named, and carries the
      // invocation name itself.
      command.path = host.emulator;
      command.argv = {host.emulator};
      if (!host.root.empty()) command.argv.insert(command.argv.end(), {"-L", host.root});
      // qemu's -0 sets the program's argv[0], so argv[0] is consumed here.
      command.argv.insert(command.argv.end(), {"-0", argv[0], file});
      break;
    case host_kind::wine:
      // The program sees its own path; argv[0] cannot be chosen.
      command.path = host.emulator;
      command.argv = {host.emulator, file};
      break;
    case host_kind::dos:
      // dosbox runs every row in one session, started by the DOS check.
      std::fprintf(stderr, "a DOS program is not started row by row\n");
      std::abort();
  }
  // Only native leaves command.argv empty and keeps argv[0]. qemu and wine skip it, since it was
  // already given with -0 or cannot be chosen.
  command.argv.insert(command.argv.end(),
                      command.argv.empty() ? argv.begin() : argv.begin() + 1, argv.end());
  return command;
}

// For example, "/tmp/x" gives "Z:\tmp\x".
std::string wine_name(const std::string& path) {
  std::string name = "Z:" + path;
  for (char& c : name)
    if (c == '/') c = '\\';
  return name;
}
