// What is wrong with a smiley set, told in one message box that fits on the screen: the
// folder named once, the counts first, then the files by name, a few at most.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace palette {

class LoadProblems {
 public:
  explicit LoadProblems(std::u16string folder) : folder_(std::move(folder)) {}

  // Configuration.ini ended after `records` of the `needed` records.
  void RecordShortage(std::size_t records, std::size_t needed);
  // A picture that could not be read, and why.
  void Unreadable(const std::u16string& name, const std::u16string& reason);
  // Anything else, as one sentence.
  void Add(std::u16string sentence);

  bool Empty() const { return !shortage_ && unreadable_.empty() && notes_.empty(); }
  std::u16string Text() const;

  // Lines that name files, beyond the counts: more would push the box off the screen.
  static constexpr std::size_t kMaxDetails = 8;
  // A folder path longer than this is shortened in the middle.
  static constexpr std::size_t kMaxPath = 70;

 private:
  std::u16string folder_;
  bool shortage_ = false;
  std::size_t records_ = 0, needed_ = 0;
  std::vector<std::u16string> unreadable_;
  std::vector<std::u16string> notes_;
};

// The path cut to at most max units, keeping its start and its last folders:
// "C:\Users\...\Grinlet\Smileys\".
std::u16string ShortPath(const std::u16string& path, std::size_t max);

}  // namespace palette
