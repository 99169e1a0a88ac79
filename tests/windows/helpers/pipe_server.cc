// SPDX-License-Identifier: MIT
// A named pipe with one instance whose server notices every client.
//
//   pipe_server NAME           creates \\.\pipe\NAME, prints "ready", waits
//                              for one client, prints "client " and what the
//                              client wrote, and ends;
//   pipe_server --client NAME  connects to that pipe, writes "control" and
//                              ends (status 0 when it could connect).
//
// A test that must not be seen by the server runs between "ready" and the
// control client: the server then reports "client control", and anything
// else means another process connected first.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <string.h>

namespace {

bool pipe_path(const char* name, char* path, size_t size) {
  return snprintf(path, size, "\\\\.\\pipe\\%s", name) < static_cast<int>(size);
}

int serve(const char* path) {
  HANDLE pipe = CreateNamedPipeA(path, PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 512,
                                 512, 0, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) return 2;
  fputs("ready\n", stdout);
  fflush(stdout);
  if (!ConnectNamedPipe(pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) return 2;
  char text[64];
  DWORD got = 0;
  if (!ReadFile(pipe, text, sizeof text - 1, &got, nullptr)) got = 0;
  text[got] = '\0';
  printf("client %s\n", text);
  fflush(stdout);
  CloseHandle(pipe);
  return 0;
}

int connect_as_client(const char* path) {
  HANDLE pipe = CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  BOOL wrote = WriteFile(pipe, "control", 7, &written, nullptr);
  FlushFileBuffers(pipe);
  CloseHandle(pipe);
  return wrote ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  _setmode(_fileno(stdout), _O_BINARY);  // "\n", not "\r\n"
  char path[256];
  if (argc == 2 && pipe_path(argv[1], path, sizeof path)) return serve(path);
  if (argc == 3 && strcmp(argv[1], "--client") == 0 && pipe_path(argv[2], path, sizeof path))
    return connect_as_client(path);
  fputs("usage: pipe_server NAME | pipe_server --client NAME\n", stderr);
  return 2;
}
