// The set's pictures, made from their files when the toolbar shows them: only those on
// the screen and a margin around them stay in memory, so a set of any size costs what
// a screenful does. Counted from 1, as the set's pictures are.
#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "palette/LoadProblems.h"
#include "platform/Picture.h"

namespace palette {

class PictureCache {
 public:
  // loader must outlive this.
  explicit PictureCache(platform::PictureLoader& loader) : loader_(loader) {}

  // The pictures of the set: the files of folder, in order, at side x side pixels and
  // the screen's scale. Nothing is read yet.
  void Reset(std::u16string folder, std::vector<std::u16string> names, int side, double scale);
  int Count() const { return static_cast<int>(names_.size()); }
  const std::u16string& Name(int k) const { return names_[k - 1]; }

  // Picture k, made from its file unless it is in memory; blank when the file cannot be
  // read (problems, when given, hears why).
  const platform::Picture& Get(int k, LoadProblems* problems = nullptr);
  // Reads picture k to see that it can be, and keeps it only where it would be kept.
  void Check(int k, LoadProblems& problems);
  // The pictures first to last are the ones on the screen: they and a margin of as many
  // before and after stay in memory, the rest go.
  void Show(int first, int last);
  // Another size (the screen's resolution changed): every picture is made again, from
  // its file, when next shown.
  void Resize(int side, double scale);

  std::size_t Resident() const { return kept_.size(); }

 private:
  bool Wanted(int k) const { return k >= keepFirst_ && k <= keepLast_; }
  platform::Picture Load(int k, LoadProblems* problems);

  platform::PictureLoader& loader_;
  std::u16string folder_;
  std::vector<std::u16string> names_;
  int side_ = 0;
  double scale_ = 1.0;
  int keepFirst_ = 1, keepLast_ = 0;
  std::map<int, platform::Picture> kept_;
};

}  // namespace palette
