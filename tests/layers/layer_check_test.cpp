// SPDX-License-Identifier: GPL-3.0-or-later
// The layer rule, enforced: includes point down only, and nothing below ui/ sees Qt.
// The table below is the rule; a folder that is not in it is an error, so a new folder
// has to say where it stands.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads the include lines of the source tree and reports each one that breaks the layer table.
// CheckLayers walks the roots, finds the layer of every .h and .cpp file with LayerOf, then judges
// each include by the layer it points to. One test runs this on the real tree and expects no
// errors; the others plant small trees in a temporary folder to show that the checker passes good
// includes and catches bad ones.
struct Layer {
  const char* folder;
  std::vector<std::string> may_include;  // folders (a folder takes its subfolders along)
  bool qt = false;
};

// Read top to bottom: each layer may include only the ones it names, and its own folder.
const std::vector<Layer>& Layers() {
  // Built once and never changed, so pointers into it stay valid and CheckLayers can compare
  // layers by address. Permission is not passed on: a layer has to name every folder it includes
  // from directly.
  static const std::vector<Layer> kLayers = {
      {"core/model", {}},
      {"core/dsp_math", {"core/model"}},
      {"core/link", {"core/model"}},
      {"core/modes", {"core/link", "core/dsp_math", "core/model"}},
      {"core/eq", {"core/link", "core/dsp_math", "core/model"}},
      {"core/remote", {"core/link", "core/model"}},
      {"core/settings", {"core/link", "core/model"}},
      {"core/plugs", {"core/link", "core/model"}},
      {"core/inputs", {"core/eq", "core/link", "core/dsp_math", "core/model"}},
      {"core/outputs", {"core/eq", "core/link", "core/dsp_math", "core/model"}},
      {"core/catalogue",
       {"core/inputs", "core/outputs", "core/settings", "core/eq", "core/link", "core/dsp_math",
        "core/model"}},
      {"core/sync", {"core/modes", "core/eq", "core/link", "core/dsp_math", "core/model"}},
      {"sim", {"core"}},
      {"cli", {"core", "sim"}},
      {"service", {"core", "sim"}},
      {"ui/app", {"ui/base", "core", "sim"}, true},
      {"ui/controls", {"ui/base", "core"}, true},
      {"ui/base", {"core"}, true},
      {"ui/input", {"ui/controls", "ui/app", "ui/base", "core"}, true},
      {"ui/output", {"ui/controls", "ui/app", "ui/base", "core"}, true},
      {"ui/remote", {"ui/controls", "ui/app", "ui/base", "core"}, true},
      {"ui/settings", {"ui/controls", "ui/app", "ui/base", "core"}, true},
      {"ui/plugs", {"ui/controls", "ui/app", "ui/base", "core"}, true},
      {"ui/pages",
       {"ui/input", "ui/output", "ui/remote", "ui/settings", "ui/plugs", "ui/controls", "ui/app",
        "ui/base", "core"},
       true},
      {"editor", {"ui", "core", "sim"}, true},
  };
  return kLayers;
}

// The source roots the rule covers; tests, benchmarks and fuzzers may include anything.
const char* const kRoots[] = {"core", "sim", "cli", "service", "ui", "editor"};

// The added slash keeps a folder from matching a longer name: core/eq covers core/eq/a.h but not
// core/eqx/a.h.
bool Within(const std::string& path, const std::string& folder) {
  return path == folder || path.rfind(folder + "/", 0) == 0;
}

// The longest matching folder wins, so a subfolder can get its own entry beside its parent. The
// result is null when nothing matches, as for a file lying directly in core/.
const Layer* LayerOf(const std::string& path) {
  const Layer* best = nullptr;
  for (const Layer& l : Layers()) {
    if (Within(path, l.folder) &&
        (best == nullptr || std::string(l.folder).size() > std::string(best->folder).size())) {
      best = &l;
    }
  }
  return best;
}

// Quoted includes that start with none of the roots are outside the rule and are skipped by the
// caller.
bool IsOurs(const std::string& include) {
  for (const char* r : kRoots) {
    if (Within(include, r)) return true;
  }
  return false;
}

// One line per broken rule: "file:line: what".
std::vector<std::string> CheckLayers(const fs::path& root) {
  std::vector<std::string> errors;
  // Group 1 is the opening quote or bracket, group 2 the path. The match is tied to the line
  // start, so an include behind // is ignored.
  static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  for (const char* r : kRoots) {
    // Planted trees hold only the folders their test needs.
    if (!fs::exists(root / r)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / r)) {
      if (!entry.is_regular_file()) continue;
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      // Forward slashes on every platform, as in the table.
      const std::string file = fs::relative(entry.path(), root).generic_string();
      const Layer* own = LayerOf(file);
      if (own == nullptr) {
        errors.push_back(file + ": folder is not in the layer table");
        // One error for the file is enough; without a layer its includes cannot be judged.
        continue;
      }
      std::ifstream in(entry.path());
      std::string line;
      // The count goes up in the loop header, so lines skipped with continue are still counted.
      for (int n = 1; std::getline(in, line); ++n) {
        std::smatch m;
        if (!std::regex_search(line, m, kInclude)) continue;
        const std::string target = m[2];
        const std::string where = file + ":" + std::to_string(n) + ": ";
        if (m[1] == "<") {
          // A capital after the Q, or the prefix Qt, marks a Qt header: QString and QtCore/QObject
          // match, the standard queue header does not. The size test protects the look at the
          // second character, and the cast is needed because isupper must not be given a negative
          // value.
          if (!own->qt && target.size() > 1 && target[0] == 'Q' &&
              (std::isupper(static_cast<unsigned char>(target[1])) || target.rfind("Qt", 0) == 0)) {
            errors.push_back(where + "Qt header <" + target + "> below the widgets");
          }
          continue;
        }
        if (!IsOurs(target)) continue;
        const Layer* to = LayerOf(target);
        // A target in no listed folder gives null here and goes on to the check below. It passes
        // only where a whole root is allowed: sim may include core/extras/y.h, core/link may not.
        if (to == own) continue;
        bool allowed = false;
        for (const std::string& f : own->may_include) allowed = allowed || Within(target, f);
        if (!allowed) {
          errors.push_back(where + own->folder + " may not include \"" + target + "\"");
        }
      }
    }
  }
  return errors;
}

// Gives each test its own tree under the temporary folder, kept apart by the test name. The path
// is emptied before the test as well as after it, so files left by an aborted run cannot add
// errors.
class PlantedTree : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("rb482_layers_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  void Put(const std::string& rel, const std::string& text) {
    fs::create_directories((root_ / rel).parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // CheckLayers reads it.
    std::ofstream(root_ / rel) << text;
  }
  fs::path root_;
};

TEST(Layers, TheSourceTreeKeepsTheRule) {
  const std::vector<std::string> errors = CheckLayers(RB482_SOURCE_DIR);
  std::string all;
  // Joined into one text so that a failure shows every broken include at once.
  for (const std::string& e : errors) all += e + "\n";
  EXPECT_TRUE(errors.empty()) << all;
}

// The included files need not exist: only the path in the include line is judged.
TEST_F(PlantedTree, DownwardAndSameFolderIncludesPass) {
  Put("core/model/a.h", "#pragma once\n#include <vector>\n#include \"core/model/b.h\"\n");
  Put("core/link/c.cpp", "#include \"core/model/a.h\"\n#include \"core/link/c.h\"\n");
  Put("ui/input/page.cpp",
      "#include <QWidget>\n#include \"ui/controls/x.h\"\n#include \"core/eq/y.h\"\n");
  EXPECT_TRUE(CheckLayers(root_).empty());
}

TEST_F(PlantedTree, AnUpwardIncludeFails) {
  Put("core/model/a.h", "#pragma once\n\n#include \"core/link/device.h\"\n");
  const auto errors = CheckLayers(root_);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "core/model/a.h:3: core/model may not include \"core/link/device.h\"");
}

// One broken include per file. Drawing on the same lower layers, as dsp_math and link do, gives
// neither the right to include the other.
TEST_F(PlantedTree, SidewaysIncludesFailToo) {
  Put("core/dsp_math/x.cpp", "#include \"core/link/senders.h\"\n");
  Put("ui/controls/s.cpp", "#include \"ui/app/main_view.h\"\n");
  Put("sim/s.cpp", "#include \"cli/cli.h\"\n");
  EXPECT_EQ(CheckLayers(root_).size(), 3u);
}

// Two errors from core/link and one from cli, covering both spellings of a Qt header.
TEST_F(PlantedTree, QtBelowTheWidgetsFails) {
  Put("core/link/x.cpp", "#include <QString>\n#include <QtCore/QObject>\n");
  Put("cli/main.cpp", "#include <QCoreApplication>\n");
  EXPECT_EQ(CheckLayers(root_).size(), 3u);
}

TEST_F(PlantedTree, AFolderOutsideTheTableFails) {
  Put("core/extras/x.cpp", "int x;\n");
  const auto errors = CheckLayers(root_);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "core/extras/x.cpp: folder is not in the layer table");
}

}  // namespace
