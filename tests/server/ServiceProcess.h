// The leaderboard service as a process of its own (LEADERBOARD_BINARY, on a
// port the system picks), its output on a pipe read line by line: for the
// service's own tests and for games that play against it.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

class ServiceProcess {
 public:
  explicit ServiceProcess(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> all = {LEADERBOARD_BINARY, "--port", "0"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&pid_, LEADERBOARD_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
      close(fds[0]);
      throw std::runtime_error("cannot start " LEADERBOARD_BINARY);
    }
    out_ = fdopen(fds[0], "r");
  }
  ~ServiceProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (drain_.joinable()) drain_.join();  // ends at the pipe's end
    if (out_) fclose(out_);
  }
  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;

  // The next line of its output; empty at its end.
  std::string Line() {
    std::string line;
    for (int c; (c = fgetc(out_)) != EOF && c != '\n';) line.push_back(static_cast<char>(c));
    if (!line.empty()) lines.push_back(line);
    return line;
  }
  // Waits for the line that says where it listens; the port, or -1.
  int WaitForPort() {
    for (std::string l = Line(); !l.empty(); l = Line()) {
      const size_t at = l.find("listening on http://127.0.0.1:");
      if (at != std::string::npos) return std::stoi(l.substr(at + 30));
    }
    return -1;
  }
  // From now on its request log is read (and dropped) on a thread, so the
  // pipe never fills while the test does other things.
  void DrainOutput() {
    drain_ = std::thread([this] {
      while (fgetc(out_) != EOF) {
      }
    });
  }
  // Sends SIGTERM, reads the rest of the output, returns the exit status.
  int Terminate() {
    kill(pid_, SIGTERM);
    return Wait();
  }
  // Reads the rest of the output and returns the exit status.
  int Wait() {
    while (!Line().empty()) {
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  pid_t Pid() const { return pid_; }
  std::vector<std::string> lines;

 private:
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
  std::thread drain_;
};
