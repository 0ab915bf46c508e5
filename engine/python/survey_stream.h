// A survey for Python: the survey command run on a thread of its own, each record analysed in
// this process, its lines handed over one at a time as the script asks for them.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace dravo::python {

class SurveyStream {
 public:
  // `arguments` as `dravolimetry survey` takes them (options, then the paths).
  explicit SurveyStream(std::vector<std::string> arguments);
  ~SurveyStream();
  SurveyStream(const SurveyStream&) = delete;
  SurveyStream& operator=(const SurveyStream&) = delete;

  // The next line (JSON, without its end); none after the last. Waits interruptibly, with the
  // GIL held on the call: Ctrl+C stops the survey and raises. Throws std::invalid_argument
  // with the survey's message for a bad argument, std::runtime_error when it failed.
  std::optional<std::string> next();
  // Stops the survey (the records being analysed are cancelled) and waits for its end.
  void close();

  // Hands over one line from the survey's thread; false once the survey is being stopped.
  // Waits while the lines not yet taken are many (a slow script holds the survey back).
  bool push(std::string line);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> lines_;  // written and not yet taken
  std::atomic<bool> stop_{false};
  std::atomic<int> cancel_{0};     // the survey's stop request (survey::StopRequest)
  bool finished_ = false;          // the survey command returned
  int status_ = 0;                 // its exit status
  std::string messages_;           // what it wrote on standard error
  std::exception_ptr failure_;
  std::thread worker_;
};

}  // namespace dravo::python
