// A program started by the start-up benchmark: a child process in a private
// home of its own (HOME, XDG folders and the socket folder in one temporary
// folder), so that no setting or content of the user's reaches it and
// nothing of it stays. Its output goes to a file of that home.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// A temporary folder that serves as HOME and XDG folders; removed with it.
class CPrivateHome {
public:
    CPrivateHome();
    ~CPrivateHome();
    CPrivateHome(const CPrivateHome &) = delete;
    CPrivateHome &operator=(const CPrivateHome &) = delete;

    const std::string &Path() const { return m_path; }
    // This process's environment with the home's folders, the C locale in
    // UTF-8 and Qt drawing on the X display.
    const std::vector<std::string> &Environment() const { return m_environment; }

    // A calculator's folder other than the local calculator's is in the
    // work folder's Calculators: Linkdesk has a calculator's answer.
    bool CalculatorListed() const;
    // Removes the calculators' folders that CalculatorListed() looks for.
    void ForgetCalculators() const;

private:
    std::string m_path;
    std::vector<std::string> m_environment;
};

class CStartedProgram {
public:
    // Starts the program with the arguments and environment given; its
    // standard output and error go to the file named.
    CStartedProgram(const std::string &program, const std::vector<std::string> &arguments,
                    const std::vector<std::string> &environment, const std::string &output);
    // Stop()s it.
    ~CStartedProgram();
    CStartedProgram(const CStartedProgram &) = delete;
    CStartedProgram &operator=(const CStartedProgram &) = delete;

    pid_t Pid() const { return m_pid; }
    bool Started() const { return m_pid > 0; }
    // The process ended by itself (it is then reaped).
    bool Ended();
    // SIGTERM, then SIGKILL after a generous wait; reaps it.
    void Stop();

private:
    pid_t m_pid = -1;
};

// How often the text occurs in the file (0 when it cannot be read).
int CountInFile(const std::string &path, const std::string &text);
