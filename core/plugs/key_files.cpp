// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/plugs/key_files.h"

#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <system_error>

#include "core/model/atomic_file.h"
#include "core/model/texts.h"
#include "core/plugs/plug_model.h"

namespace rb482 {
namespace {

namespace fs = std::filesystem;

// Keeps the names and status of each infrared plug's keys in one XML file per node, and translates
// a plug's status byte into what the wait dialog shows. Work on a single node starts with
// KeyFilePath, which checks the id and makes the folder; a change then loads the whole document,
// edits one attribute and saves it all again. Nothing is cached between calls, so the file itself
// is the only state. KeyReportFor stands apart and touches no file.
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kLearnedColour = 0xFF00D2;  // RGB(255, 0, 210)
constexpr int kCloseDelayMs = 1000;

struct StringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override {
    out.append(static_cast<const char*>(data), size);
  }
};

// Serialises into memory first, so that WriteFileAtomic gets the finished bytes in one call; its
// result 0 means success.
bool Save(const pugi::xml_document& doc, const std::string& path) {
  StringWriter w;
  doc.save(w, "  ", pugi::format_default, pugi::encoding_utf8);
  const auto* bytes = reinterpret_cast<const uint8_t*>(w.out.data());
  return WriteFileAtomic(path, std::span<const uint8_t>(bytes, w.out.size())) == 0;
}

// A key file holds 32 short keys: anything far larger is no key file, and is refused before
// it is read, so that a huge file or a device cannot stall the dialog that shows it.
constexpr size_t kKeyFileMax = 64 * 1024;

bool LoadKeyFile(pugi::xml_document& doc, const std::string& path) {
  // Regular files only, opened without waiting for a FIFO's writer.
  const auto bytes = ReadFileHead(path, kKeyFileMax + 1);
  // One byte above the limit is requested so that size alone tells the cases apart: 65536 bytes
  // pass, while 65537 mean the file is larger and its head must not be parsed as if it were whole.
  if (!bytes || bytes->size() > kKeyFileMax) return false;
  // load_buffer parses a private copy, so the document stays usable after `bytes` is gone.
  return bool(doc.load_buffer(bytes->data(), bytes->size()));
}

// A Key without an Index reads as -1 and so is not mistaken for key 0. With duplicates the first
// in file order wins. No match gives a null node, on which pugixml lookups are harmless.
pugi::xml_node FindKey(const pugi::xml_document& doc, int index) {
  for (pugi::xml_node k : doc.child("Keys").children("Key")) {
    if (k.attribute("Index").as_int(-1) == index) return k;
  }
  return {};
}

}  // namespace

PlugKeyFiles::PlugKeyFiles(std::string documents_folder, ViewSink* view)
    : folder_(std::move(documents_folder) + kKeyFolderSuffix), view_(view) {}

// Creates the folder as a side effect, even when the caller only wants to test for a file or
// delete one.
std::string PlugKeyFiles::KeyFilePath(int node) const {
  if (!ValidNode(node)) return {};
  std::error_code ec;
  fs::create_directories(folder_, ec);
  // The error from create_directories is not consulted: what counts is whether a directory is
  // there afterwards, which also catches a plain file occupying that path.
  if (!fs::is_directory(folder_, ec)) {
    if (view_ != nullptr) view_->Box(kKeyFolderErrorText, "", BoxButtons::kOk, BoxIcon::kNone);
    return {};
  }
  return folder_ + "/" + std::to_string(node) + ".xml";
}

bool PlugKeyFiles::Exists(int node) const {
  const std::string path = KeyFilePath(node);
  std::error_code ec;
  // False covers a bad node id and a folder that could not be made as well as a missing file.
  return !path.empty() && fs::is_regular_file(path, ec);
}

bool PlugKeyFiles::CreateKeyFile(int node) const {
  const std::string path = KeyFilePath(node);
  if (path.empty()) return false;
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  pugi::xml_node keys = doc.append_child("Keys");
  for (int i = 0; i < kKeyCount; ++i) {
    pugi::xml_node k = keys.append_child("Key");
    // Index counts from 0 but the default name from 1: i = 0 gives Key1 and i = 31 gives Key32.
    k.append_attribute("Index") = i;
    k.append_attribute("Name") = Format("Key%d", i + 1).c_str();
    k.append_attribute("Status") = 0;
  }
  return Save(doc, path);
}

std::string PlugKeyFiles::GetKeyName(int node, int index) const {
  const std::string path = KeyFilePath(node);
  if (path.empty()) return {};
  pugi::xml_document doc;
  if (!LoadKeyFile(doc, path)) return {};
  // A missing key and a Key without a Name both end up as an empty string, so the caller cannot
  // tell them apart.
  return FindKey(doc, index).attribute("Name").as_string();
}

// Does not create a missing file, so Keys or CreateKeyFile has to come first. Each failure returns
// before Save.
bool PlugKeyFiles::SetAttribute(int node, int index, const char* attr,
                                const std::string& value) const {
  const std::string path = KeyFilePath(node);
  if (path.empty()) return false;
  pugi::xml_document doc;
  if (!LoadKeyFile(doc, path)) return false;
  pugi::xml_node k = FindKey(doc, index);
  if (!k) return false;
  pugi::xml_attribute a = k.attribute(attr);
  if (!a) a = k.append_attribute(attr);
  a.set_value(value.c_str());
  return Save(doc, path);
}

bool PlugKeyFiles::SetKeyName(int node, int index, const std::string& name) const {
  if (name.empty()) return false;
  return SetAttribute(node, index, "Name", name);
}

bool PlugKeyFiles::SetKeyStatus(int node, int index, int status) const {
  return SetAttribute(node, index, "Status", std::to_string(status));
}

bool PlugKeyFiles::DeleteKeyFile(int node) const {
  const std::string path = KeyFilePath(node);
  if (path.empty()) return false;
  std::error_code ec;
  // Removing a file that does not exist sets no error, so that counts as success.
  fs::remove(path, ec);
  return !ec;
}

bool PlugKeyFiles::DeleteAllKeyFiles() const {
  std::error_code ec;
  // Uses folder_ directly, since KeyFilePath would create the folder; a missing one means there is
  // nothing to delete.
  if (!fs::is_directory(folder_, ec)) return true;
  bool ok = true;
  // Paths are gathered before the first removal, because whether a directory iterator notices
  // changes made during the walk is unspecified.
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(folder_, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_directory(ec)) files.push_back(it->path());
  }
  if (ec) ok = false;
  for (const fs::path& p : files) {
    // Each removal has its own error code, so one file that cannot be deleted makes the result
    // false without stopping the others.
    std::error_code rec;
    fs::remove(p, rec);
    if (rec) ok = false;
  }
  return ok;
}

std::vector<KeyEntry> PlugKeyFiles::Keys(int node) const {
  // Only a missing file is created here. One that exists but cannot be loaded is left as it is and
  // gives an empty list.
  if (!Exists(node) && !CreateKeyFile(node)) return {};
  const std::string path = KeyFilePath(node);
  pugi::xml_document doc;
  if (path.empty() || !LoadKeyFile(doc, path)) return {};
  std::vector<KeyEntry> out;
  for (pugi::xml_node k : doc.child("Keys").children("Key")) {
    out.push_back({k.attribute("Index").as_int(), k.attribute("Name").as_string(),
                   k.attribute("Status").as_int()});
  }
  return out;
}

// The text points at string literals and stays valid after the return. An unlisted status keeps a
// null text, and status 2 sets only the text, so the dialog stays open waiting for the key press.
KeyReport KeyReportFor(uint8_t status) {
  KeyReport r;
  switch (status) {
    case 2:
      r.text = "准备就绪，请按下遥控器按键";
      break;
    case 3:
      r.text = "学习完成";
      r.rgb = kLearnedColour;
      r.learned = true;
      r.close_after_ms = kCloseDelayMs;
      break;
    case 4:
      r.text = "校验错误，请重新学习";
      r.rgb = kRed;
      r.close_after_ms = kCloseDelayMs;
      r.cancel_pending_open = true;
      break;
    case 5:
      r.text = "等待遥控器按键超时";
      r.rgb = kRed;
      r.close_after_ms = kCloseDelayMs;
      break;
    case 6:
      r.text = "遥控按键发射成功";
      r.close_now = true;
      break;
    case 7:
      r.text = "遥控按键发射失败";
      r.rgb = kRed;
      r.close_after_ms = kCloseDelayMs;
      break;
    default:
      break;
  }
  return r;
}

}  // namespace rb482
