#include "options.h"

#include <string.h>

#include "../platform/platform.h"
#include "../eval/state.h"

const long_option long_option_table[] = {
    {"help", 0, 'h'},
    {"version", 0, 'v'},
    {nullptr, 0, 0},
};

const char version_text[] = "Wexo corvex 1.12";

int match_long_option(const char* word, const long_option* table) {
  if (word[0] != '-' || word[1] != '-' || word[2] == '\0') return 0;
  const char* name = word + 2;
  const char* equals = strchr(name, '=');
  size_t length = equals ? static_cast<size_t>(equals - name)
                              : strlen(name);
  if (length == 0) return 0;

  const long_option* found = nullptr;
  bool ambiguous = false;
  for (const long_option* o = table; o->name != nullptr; ++o) {
    if (strncmp(o->name, name, length) != 0) continue;
    if (o->name[length] == '\0') {  // an exact name beats any prefix
      found = o;
      ambiguous = false;
      break;
    }
    if (found != nullptr && found->val != o->val) ambiguous = true;
    if (found == nullptr) found = o;
  }
  if (found == nullptr || ambiguous) return 0;
  if (equals != nullptr && found->has_arg == 0) return 0;
  return found->val;
}

void handle_standard_options(int count, char* const* vector,
                             const char* command_name, const char* version,
                             void (*usage)(int status)) {
  if (count != 2) return;
  switch (match_long_option(vector[1], long_option_table)) {
    case 'h':
      usage(0);
      end_program(0);  // a usage routine must not return; be sure of it
    case 'v': {
      output_piece line[4] = {{command_name, strlen(command_name)},
                              {" - ", 3},
                              {version, strlen(version)},
                              {"\n", 1}};
      platform_write(1, line, 4);
      end_program(0);
    }
    default:
      return;
  }
}

namespace {

constexpr char usage_head[] = "Usage: ";
constexpr char usage_middle[] =
    " EXPRESSION\n"
    "  or:  [ EXPRESSION ]\n"
    "  or:  ";
constexpr char usage_tail[] =
    " OPTION\n"
    "\n"
    "  --help      display this help and exit\n"
    "  --version   output version information and exit\n"
    "\n"
    "EXPRESSION is true or false and sets exit status.  It is one of:\n"
    "\n"
    "  ( EXPRESSION )               EXPRESSION is true\n"
    "  ! EXPRESSION                 EXPRESSION is false\n"
    "  EXPRESSION1 -a EXPRESSION2   both EXPRESSION1 and EXPRESSION2 are true\n"
    "  EXPRESSION1 -o EXPRESSION2   either EXPRESSION1 or EXPRESSION2 is true\n"
    "\n"
    "  [-n] STRING          the length of STRING is non-zero\n"
    "  -z STRING            the length of STRING is zero\n"
    "  STRING1 = STRING2    the strings are equal\n"
    "  STRING1 != STRING2   the strings are not equal\n"
    "\n"
    "  INTEGER1 -eq INTEGER2   INTEGER1 is equal to INTEGER2\n"
    "  INTEGER1 -ge INTEGER2   INTEGER1 is greater than or equal to INTEGER2\n"
    "  INTEGER1 -gt INTEGER2   INTEGER1 is greater than INTEGER2\n"
    "  INTEGER1 -le INTEGER2   INTEGER1 is less than or equal to INTEGER2\n"
    "  INTEGER1 -lt INTEGER2   INTEGER1 is less than INTEGER2\n"
    "  INTEGER1 -ne INTEGER2   INTEGER1 is not equal to INTEGER2\n"
    "\n"
    "  FILE1 -ef FILE2   FILE1 and FILE2 have the same device and inode numbers\n"
    "  FILE1 -nt FILE2   FILE1 is newer (modification date) than FILE2\n"
    "  FILE1 -ot FILE2   FILE1 is older than FILE2\n"
    "\n"
    "  -G FILE     FILE exists and is owned by the effective group ID\n"
    "  -L FILE     FILE exists and is a symbolic link\n"
    "  -O FILE     FILE exists and is owned by the effective user ID\n"
    "  -S FILE     FILE exists and is a socket\n"
    "  -b FILE     FILE exists and is block special\n"
    "  -c FILE     FILE exists and is character special\n"
    "  -d FILE     FILE exists and is a directory\n"
    "  -e FILE     FILE exists\n"
    "  -f FILE     FILE exists and is a regular file\n"
    "  -g FILE     FILE exists and is set-group-ID\n"
    "  -k FILE     FILE exists and has its sticky bit set\n"
    "  -p FILE     FILE exists and is a named pipe\n"
    "  -r FILE     FILE exists and is readable\n"
    "  -s FILE     FILE exists and has a size greater than zero\n"
    "  -t          standard output is opened on a terminal\n"
    "  -t FD       file descriptor FD is opened on a terminal\n"
    "  -u FILE     FILE exists and its set-user-ID bit is set\n"
    "  -w FILE     FILE exists and is writable\n"
    "  -x FILE     FILE exists and is executable\n"
    "\n"
    "  --help      display this help and exit\n"
    "  --version   output version information and exit\n"
    "\n"
    "Beware that parentheses need to be escaped by backslashes for shells.\n"
    "INTEGER may also be -l STRING, which evaluates to the length of STRING.\n";

}  // namespace

void print_usage(int status) {
  size_t name_length = strlen(invocation_name);
  output_piece text[5] = {
      {usage_head, sizeof usage_head - 1},
      {invocation_name, name_length},
      {usage_middle, sizeof usage_middle - 1},
      {invocation_name, name_length},
      {usage_tail, sizeof usage_tail - 1},
  };
  platform_write(1, text, 5);
  end_program(status);
}
