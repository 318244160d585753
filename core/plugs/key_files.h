// SPDX-License-Identifier: GPL-3.0-or-later
// The plug key files: one XML file per infrared plug node, "<documents>/482/Plug/<node>.xml",
// holding the names and learned state of its 32 keys:
//   <?xml version="1.0" encoding="UTF-8"?>
//   <Keys><Key Index="0" Name="Key1" Status="0"/> ... <Key Index="31" Name="Key32" .../></Keys>
// A node id is only ever formatted as a decimal integer 1..232 into a file name; any other id
// is refused. Saves go through a temporary file, so a failed save keeps the old file.
//
// For the plug dialogs (the remote learning page and the scene editor's key combo):
// construct PlugKeyFiles with QStandardPaths' documents folder and the view (for the
// "创建Key目录失败!" box); call Keys(node) to show a plug (it creates a missing file first);
// SetKeyName (refuses an empty name: show kEmptyKeyNameText), SetKeyStatus after a learn
// report 3 (1) or a cancelled learn / the clear button (0); DeleteKeyFile on removal (the
// handshake does it) and DeleteAllKeyFiles with the plug reset.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/link/view_sink.h"

namespace rb482 {

inline constexpr int kKeyCount = 32;
inline constexpr const char* kKeyFolderSuffix = "/482/Plug";
inline constexpr const char* kKeyFolderErrorText = "创建Key目录失败!";
inline constexpr const char* kEmptyKeyNameText = "遥控键名称不能为空字符串!";

struct KeyEntry {
  int index = 0;
  std::string name;  // UTF-8
  int status = 0;    // 0 not learned, otherwise learned
};

class PlugKeyFiles {
 public:
  // documents_folder: the user's documents folder; the key folder is below it.
  explicit PlugKeyFiles(std::string documents_folder, ViewSink* view = nullptr);

  const std::string& Folder() const { return folder_; }
  // The file of `node`, creating the key folder (and missing parents) first. Empty when the
  // node is not 1..232 or the folder cannot be created (the box is shown then).
  std::string KeyFilePath(int node) const;
  bool Exists(int node) const;

  // A new file with Key1..Key32 not learned, replacing any existing one.
  bool CreateKeyFile(int node) const;
  // The Name of the first Key whose Index is `index`; empty when missing.
  std::string GetKeyName(int node, int index) const;
  // Change one attribute of the first Key with that Index and save. False, and the file
  // untouched, when it cannot be loaded, has no such key, or (names) the name is empty.
  bool SetKeyName(int node, int index, const std::string& name) const;
  bool SetKeyStatus(int node, int index, int status) const;
  bool DeleteKeyFile(int node) const;
  // Every file in the key folder and its subfolders; the folders stay.
  bool DeleteAllKeyFiles() const;
  // The keys in file order, for the list; creates the file when it does not exist. Empty
  // when it cannot be read.
  std::vector<KeyEntry> Keys(int node) const;

 private:
  bool SetAttribute(int node, int index, const char* attr, const std::string& value) const;

  std::string folder_;
  ViewSink* view_;
};

// The text of a report from an infrared plug (event 0x04) while learning or emitting, and
// how the wait dialog reacts to it.
struct KeyReport {
  const char* text = nullptr;        // nullptr: not a learning status
  uint32_t rgb = 0;                  // text colour (0 = the dialog's default)
  bool learned = false;              // status 3: SetKeyStatus(node, key being learned, 1)
  bool close_now = false;            // status 6
  int close_after_ms = -1;           // 1000 for 3, 4, 5, 7 (progress bar full); -1 stays open
  bool cancel_pending_open = false;  // status 4
};
KeyReport KeyReportFor(uint8_t status);

}  // namespace rb482
