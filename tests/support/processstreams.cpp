/*
 * Runs a child program with its two output streams on separate pipes and gathers both until they
 * close. RunProcessWithStreams makes the pipes, SpawnProcess starts the child on their write ends,
 * Collect drains the read ends, and WaitForExitCode reaps the child last.
 */
#include "support/processstreams.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace testsupport
{
namespace
{
// Reads what is ready on the pipe into the text; false once the pipe is at its end.
bool ReadSome(int fd, std::string &text)
{
	char buffer[4096];
	const ssize_t n = read(fd, buffer, sizeof(buffer));
	if (n > 0)
		text.append(buffer, static_cast<size_t>(n));
	return n > 0;
}

// Reads both pipes until both are at their end, whichever has something first.
void Collect(int outputFd, int errorFd, StreamsResult &result)
{
	std::array<pollfd, 2> fds = {pollfd{outputFd, POLLIN, 0}, pollfd{errorFd, POLLIN, 0}};
	std::array<std::string *, 2> texts = {&result.m_Output, &result.m_Errors};
	while (fds[0].fd >= 0 || fds[1].fd >= 0)
	{
		// The timeout of -1 waits without limit, so a silent child costs no processor time.
		if (poll(fds.data(), fds.size(), -1) < 0)
		{
			// A signal handler can interrupt the wait without either pipe having ended.
			if (errno == EINTR)
				continue;
			return;
		}
		for (size_t i = 0; i < fds.size(); ++i)
		{
			// Any event triggers a read, not just POLLIN, because a hang-up may arrive alone or
			// with data still buffered. At the end the descriptor becomes -1, which poll skips and
			// which ends the outer loop once both are negative.
			if (fds[i].fd >= 0 && fds[i].revents != 0 && !ReadSome(fds[i].fd, *texts[i]))
				fds[i].fd = -1;
		}
	}
}
} // namespace

bool SpawnProcess(const std::vector<std::string> &argv, const std::string &workingDir, int outputFd, int errorFd,
				  const std::vector<int> &closeInChild, int &pid)
{
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
	posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
	posix_spawn_file_actions_adddup2(&actions, errorFd, STDERR_FILENO);
	// File actions run in the order added, so these closes come after the streams are in place.
	for (int fd : closeInChild)
		posix_spawn_file_actions_addclose(&actions, fd);
	if (!workingDir.empty())
		posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());

	std::vector<char *> args;
	for (const std::string &arg : argv)
		args.push_back(const_cast<char *>(arg.c_str()));
	// posix_spawn finds the end of the argument array by this null pointer.
	args.push_back(nullptr);

	pid_t child;
	// The program is taken as a path, with no search through PATH.
	const int spawned = posix_spawn(&child, args[0], &actions, nullptr, args.data(), environ);
	posix_spawn_file_actions_destroy(&actions);
	pid = child;
	return spawned == 0;
}

int WaitForExitCode(int pid)
{
	int status = 0;
	waitpid(pid, &status, 0);
	// A child ended by signal 9 gives 128 + 9 = 137.
	return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

StreamsResult RunProcessWithStreams(const std::vector<std::string> &argv, const std::string &workingDir)
{
	int outputPipe[2];
	int errorPipe[2];
	if (pipe(outputPipe) != 0)
		return {-1, "", "pipe failed"};
	if (pipe(errorPipe) != 0)
	{
		close(outputPipe[0]);
		close(outputPipe[1]);
		return {-1, "", "pipe failed"};
	}

	int pid = -1;
	const bool bSpawned = SpawnProcess(argv, workingDir, outputPipe[1], errorPipe[1], {outputPipe[0], errorPipe[0]}, pid);
	// The parent must drop its write ends before reading: while it held them, the pipes would
	// never reach their end and Collect would not return.
	close(outputPipe[1]);
	close(errorPipe[1]);

	StreamsResult result{-1, "", ""};
	if (bSpawned)
		Collect(outputPipe[0], errorPipe[0], result);
	else
		result.m_Errors = "spawn failed";
	close(outputPipe[0]);
	close(errorPipe[0]);
	// Waiting comes after draining, since a child blocked on a full pipe could not exit.
	if (bSpawned)
		result.m_nExitCode = WaitForExitCode(pid);
	return result;
}
} // namespace testsupport
