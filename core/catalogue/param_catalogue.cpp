// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/catalogue/param_catalogue.h"

#include <cctype>
#include <cmath>
#include <mutex>

#include "core/inputs/effect_rows.h"
#include "core/inputs/input_eq.h"
#include "core/inputs/mic_inputs.h"
#include "core/inputs/source_rows.h"
#include "core/link/senders.h"
#include "core/model/input_sources.h"
#include "core/model/texts.h"
#include "core/model/value_range.h"
#include "core/outputs/features_ops.h"
#include "core/outputs/output_compressor.h"
#include "core/outputs/output_delay.h"
#include "core/outputs/output_roles.h"
#include "core/settings/volume_limits.h"

namespace rb482 {
namespace {

// The editor's templates and command ids of the places that show these controls.
constexpr int kTplMusic = 313, kTplSurround = 334, kTplOutput = 385, kTplRecord = 522;
constexpr int kCmdFeatures = 32887, kCmdInputSource = 32922;
// The page buttons number the outputs so: output 4 is "CH 6", output 5 "CH 5".
constexpr int kButtonNumber[kOutputCount] = {1, 2, 3, 4, 6, 5, 7, 8};

// "Mic    Vol: " -> "Mic Vol".
std::string Tidy(const char* caption) {
  std::string out;
  for (const char* p = caption; *p != '\0'; ++p) {
    const char c = *p;
    if (c == ':') continue;
    // Drops a space at the start or after another one. "Mic    Vol: " has become "Mic Vol " by the
    // end of the loop, and the last space is taken off below.
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Lower case, spaces dropped: "CH 1  Delay" and "ch1 delay" are the same name.
std::string Key(const std::string& s) {
  std::string out;
  for (char c : s) {
    // Underscores and tabs go too, so "ch_1_delay" also gives "ch1delay".
    if (c == ' ' || c == '\t' || c == '_') continue;
    // The cast matters for the bytes of Chinese names: a negative char passed to tolower is
    // undefined.
    out += char(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// Collects the entries in the order they are added. That order is kept in the catalogue, and the
// lookups return the first match.
struct Builder {
  std::vector<ParamEntry> all;

  // The returned reference points into the vector, and the next Add may move the elements. Finish
  // with one entry before adding another, as the callers here do.
  ParamEntry& Add(std::string module_name, uint8_t module, uint8_t param, std::string en,
                  std::string zh, std::string unit, double min, double max, double step = 1) {
    ParamEntry e;
    e.module_name = std::move(module_name);
    e.module = module;
    e.param = param;
    e.en = std::move(en);
    e.zh = std::move(zh);
    e.unit = std::move(unit);
    e.min = min;
    e.max = max;
    e.step = step;
    all.push_back(std::move(e));
    return all.back();
  }
  // The value of a switch is 1 or 0 to the user, whatever is stored: on_value and off_value hold
  // the numbers sent. An output's mute, for instance, passes 0 for on and 100 for off.
  ParamEntry& Switch(std::string module_name, uint8_t module, uint8_t param, std::string en,
                     std::string zh, double on, double off) {
    ParamEntry& e =
        Add(std::move(module_name), module, param, std::move(en), std::move(zh), "", 0, 1);
    e.kind = ParamKind::kSwitch;
    e.on_value = on;
    e.off_value = off;
    return e;
  }
};

EditorControl Ribbon() { return {}; }
// The callers pass a scale of 10 for values with steps of 0.1, and leave it at 1 for whole steps.
EditorControl OnPage(int page, int sub, int id, int scale = 1) { return {page, sub, 0, id, scale}; }
EditorControl InDialog(int dialog, int id, int scale = 1) { return {0, 0, dialog, id, scale}; }

// A module without a case gets an empty name, and its entries could then be found by module number
// but not by module name.
const char* ModuleName(uint8_t m) {
  switch (m) {
    case kModuleMic:
      return "mic";
    case kModuleEcho:
      return "echo";
    case kModuleReverb:
      return "reverb";
    case kModuleMusic:
      return "music";
    case kModuleRecord:
      return "record";
    case kModuleExciter:
      return "exciter";
    default:
      return "";
  }
}

// Adds two entries for each level, the volume and then its mute. Both keep the level's index,
// which CheckParamWrite uses to look up a volume limit.
void AddRibbon(Builder& b) {
  for (int i = 0; i < kLevelCount; ++i) {
    const LevelControl& l = Level(i);
    ParamEntry& e = b.Add(ModuleName(l.module), l.module, l.param, Tidy(l.en), Tidy(l.zh), "",
                          kLevelMin, kLevelMax);
    // The microphone limit is asked first, so a level flagged for both would count as a microphone
    // level.
    e.cap = l.limited_mic     ? VolumeCap::kMic
            : l.limited_music ? VolumeCap::kMusic
                              : VolumeCap::kNone;
    e.level = i;
    e.control = Ribbon();
    std::string en = Tidy(l.en);
    // Keeps the first word: "Mic Vol" leads to "Mic mute". Without a space, find returns npos and
    // substr keeps the whole name.
    en = en.substr(0, en.find(' '));
    std::string zh = Tidy(l.zh);
    // "话筒音量" -> "话筒静音": the channel's name without its last two characters (6 bytes).
    zh = zh.size() > 6 ? zh.substr(0, zh.size() - 6) : zh;
    ParamEntry& m = b.Switch(ModuleName(l.module), l.module, l.mute_param, en + " mute",
                             zh + "静音", 0, kUnmutedValue);
    m.level = i;
  }
  b.Add("music", kGateModule, kGateParam, "Noisegate", "音乐噪声门", "", kGateMin, kGateMax);
  ParamEntry& p = b.Add("music", kPitchModule, kPitchParam, "Music Pitch", "音乐变调", "",
                        kPitchMin, kPitchMax);
  // The pitch has a kind of its own because it is sent as a word made by PitchWord, while the
  // readable value is kept in the decoded model.
  p.kind = ParamKind::kPitch;
}

void AddMusicPage(Builder& b) {
  for (int mic = 0; mic < kMicInputs; ++mic) {
    // The names count microphones from 1; the parameter functions and the control ids count from
    // 0.
    const std::string n = std::to_string(mic + 1);
    b.Add("mic", kModuleMic, MicVolumeParam(mic), "MIC" + n + " volume", "话筒" + n + "音量", "%",
          kMicLevelMin, kMicLevelMax)
        .control = OnPage(kTplMusic, 0, 1056 + mic);
    b.Add("mic", kModuleMic, MicGateParam(mic), "MIC" + n + " noise gate", "话筒" + n + "噪声门",
          "%", kMicLevelMin, kMicLevelMax)
        .control = OnPage(kTplMusic, 0, 1052 + mic);
    ParamEntry& r = b.Add("mic", kModuleMic, MicRouteAParam(mic), "MIC" + n + " channel",
                          "话筒" + n + "通道", "", 0, 1);
    // The value is an index into choices, so 0 is "A" and 1 is "B"; WriteParam and ReadRaw rely on
    // this order. field keeps the microphone, since the write goes through WriteMicRouting, and
    // the entry is found by name only.
    r.kind = ParamKind::kMicRoute;
    r.choices = {"A", "B"};
    r.field = mic;
    r.by_number = false;
  }
  static constexpr const char* kEqEn[3] = {"Mic A EQ", "Mic B EQ", "Music EQ"};
  static constexpr const char* kEqZh[3] = {"话筒A均衡", "话筒B均衡", "音乐均衡"};
  for (int mode = 0; mode < kMusicModeCount; ++mode) {
    const EqTarget t = MusicPageEq(mode);
    // For a bypass, on means that the equaliser is skipped: 1 is sent for on and 0 for off.
    b.Switch(ModuleName(t.bypass_module), t.bypass_module, t.bypass_param,
             std::string(kEqEn[mode]) + " bypass", std::string(kEqZh[mode]) + "直通", 1, 0);
  }
}

void AddSources(Builder& b) {
  ParamEntry& s = b.Add("music", kSourceModule, kSourceParam, "input source", "输入源", "", 0,
                        kInputSourceCount - 1);
  s.kind = ParamKind::kChoice;
  // The index of a name is the value sent to the processor, so the names must stay in the order of
  // the source numbers.
  for (int i = 0; i < kInputSourceCount; ++i) s.choices.push_back(InputSourceName(i));
  for (int i = 0; i < kInputSourceCount; ++i) {
    const std::string name = InputSourceName(i);
    // The levels sit in consecutive parameters, one for each source, and SourceRowControlIds needs
    // a row for each of them too.
    b.Add("music", kSourceModule, uint8_t(kFirstSourceLevelParam + i), name + " level",
          name + "电平", "%", 0, 100)
        .control = InDialog(kCmdInputSource, SourceRowControlIds()[size_t(i)].slider);
  }
}

void AddEffects(Builder& b) {
  // Indexed by the row's text kind. A new kind needs a unit here, or the lookup below reads past
  // the table.
  static constexpr const char* kUnit[] = {"%", "ms", "", ""};
  for (int ch = 0; ch < 2; ++ch) {
    const std::string en = ch == 0 ? "Mic A " : "Mic B ";
    const std::string zh = ch == 0 ? "话筒A" : "话筒B";
    for (int row = 0; row < kEffectRowCount; ++row) {
      const EffectRowDef& d = EffectRows()[size_t(row)];
      const bool shift = row == kRowShiftFrequency;
      // The frequency shift takes its parameter from ShiftParamsOf instead of the row's own table,
      // because it is spread over several words.
      const uint8_t param = shift ? ShiftParamsOf(ch).off : d.param[size_t(ch)];
      ParamEntry& e = b.Add(ModuleName(d.module), d.module, param, en + d.name_en, zh + d.name_zh,
                            shift ? "Hz" : kUnit[size_t(d.text)], d.min, d.max);
      // The channel and the row, not the parameter number, are what WriteEffectRow and
      // EffectRowValue use to find the value.
      e.kind = ParamKind::kEffect;
      e.channel = ch;
      e.field = row;
      // The reverb time also goes to the next parameter, the shift to three words: by name.
      e.by_number = !shift && !d.also_next;
    }
    ParamEntry& t =
        b.Add("echo", kModuleEcho, EchoTypeParam(ch), en + "echo type", zh + "回声类型", "", 0, 1);
    t.kind = ParamKind::kEchoType;
    t.choices = {"mono", "stereo"};
    t.channel = ch;
  }
  static constexpr const char* kEfxEn[kEfxPageCount] = {"Reverb A EQ", "Reverb B EQ", "Echo A EQ",
                                                        "Echo B EQ"};
  static constexpr const char* kEfxZh[kEfxPageCount] = {"混响A均衡", "混响B均衡", "回声A均衡",
                                                        "回声B均衡"};
  for (int page = 0; page < kEfxPageCount; ++page) {
    const EqTarget t = EfxPageEq(page);
    b.Switch(ModuleName(t.bypass_module), t.bypass_module, t.bypass_param,
             std::string(kEfxEn[page]) + " bypass", std::string(kEfxZh[page]) + "直通", 1, 0);
  }
}

// Makes four entries for one record: they share module and parameter, and field (0 threshold, 1
// ratio, 2 attack, 3 release) tells them apart. That is why they are found by name only. index
// selects the compressor in the decoded model, either an output or kCompRecord.
void AddCompressor(Builder& b, const std::string& module_name, uint8_t module, uint8_t param,
                   const std::string& en, const std::string& zh, int index, int page, int sub) {
  struct Field {
    const char* en;
    const char* zh;
    const char* unit;
    double min, max, step;
    int scale;
  };
  // The order is fixed by the field numbers that WriteParam and ReadRaw use; moving a row would
  // write its value into another part of the record.
  static constexpr Field kFields[4] = {
      {"compressor threshold", "压限阈值", "dB", kCompThresholdMin, kCompThresholdMax, 1, 1},
      {"compressor ratio", "压限衰减比例", ":1", kCompRatioTenthsMin / 10.0,
       kCompRatioTenthsMax / 10.0, 0.1, 10},
      {"compressor attack", "压限启动时间", "ms", kCompAttackMin, kCompAttackMax, 1, 1},
      {"compressor release", "压限释放时间", "ms", kCompReleaseMin, kCompReleaseMax, 1, 1},
  };
  for (int f = 0; f < 4; ++f) {
    const Field& d = kFields[f];
    ParamEntry& e =
        b.Add(module_name, module, param, en + d.en, zh + d.zh, d.unit, d.min, d.max, d.step);
    e.kind = ParamKind::kCompressor;
    e.channel = index;
    e.field = f;
    e.by_number = false;
    // The control ids run on from 1015 in the same order, so the attack, field 2, is 1017.
    e.control = OnPage(page, sub, 1015 + f, d.scale);
  }
}

void AddOutputs(Builder& b) {
  static constexpr const char* kSendEn[4] = {"direct", "reverb", "echo", "music"};
  static constexpr const char* kSendZh[4] = {"直达声音量", "混响音量", "回声音量", "音乐音量"};
  static constexpr int kMuteIds[kOutputCount] = {1045, 1047, 1048, 1049, 1050, 1051, 1052, 1053};
  for (int k = 1; k <= kOutputCount; ++k) {
    // k is the number on the page button and out the index used everywhere else. They differ for
    // two outputs: k = 5 gives out 5, and k = 6 gives out 4.
    const int out = OutputOfButton(k);
    const uint8_t m = OutputModule(out);
    const std::string mod = OutputModuleName(out);
    // An index, not a reference, because the entries added below may move the vector's storage.
    const size_t first = b.all.size();
    const std::string en = mod + " ";
    const std::string zh = "通道" + std::to_string(k) + " ";
    ParamEntry& role = b.Add(mod, m, kOutRole, en + "role", zh + "角色", "", 0, kRoleCount - 1);
    role.kind = ParamKind::kChoice;
    for (int r = 0; r < kRoleCount; ++r) role.choices.push_back(OutputRoleName(r, kEnglish));
    role.channel = out;
    role.control = OnPage(kTplOutput, out, 1217 + out);
    // The mute works on the gain parameter, writing 0 for on and 100 for off.
    b.Switch(mod, m, kOutGain, en + "mute", zh + "静音", 0, 100).control =
        OnPage(kTplOutput, out, kMuteIds[out]);
    // The phase switch writes a sign: -100 for on and 100 for off.
    b.Switch(mod, m, kOutPolarity, en + "phase 180", zh + "反相", -100, 100).control =
        OnPage(kTplOutput, out, 1054 + out);
    for (int i = 0; i < 4; ++i) {
      b.Add(mod, m, kOutSends[size_t(i)], en + kSendEn[i], zh + kSendZh[i], "%", 0, 100).control =
          OnPage(kTplOutput, out, 1041 + i);
    }
    b.Add(mod, m, kOutSurround, en + "surround level", zh + "环绕电平", "%", 0, 500).control =
        OnPage(kTplSurround, 0, 1041 + out);
    b.Switch(mod, m, kOutEqBypass, en + "EQ bypass", zh + "均衡直通", 1, 0);
    b.Switch(mod, m, kOutDelayBypass, en + "delay switch", zh + "延时开关", 0, 1).control =
        OnPage(kTplOutput, out, 1293);
    // The delay mode and the divider below are two views of the same parameter, kOutDelayPath, so
    // neither can be found by number.
    ParamEntry& mode = b.Add(mod, m, kOutDelayPath, en + "delay mode", zh + "延时方式", "", 0, 1);
    mode.kind = ParamKind::kDelayMode;
    mode.choices = {"high", "channel"};
    mode.channel = out;
    mode.by_number = false;
    // The limits come from the first and last rows of the table. The step of 100 has to match the
    // spacing of its rows, because WriteParam works out the row by dividing by 100.
    ParamEntry& div = b.Add(mod, m, kOutDelayPath, en + "divider", zh + "分频点", "Hz",
                            DividerFrequencyTable().front().first_hz,
                            DividerFrequencyTable().back().first_hz, 100);
    div.kind = ParamKind::kDivider;
    div.channel = out;
    div.by_number = false;
    // The limits are kept in tenths of a millisecond and divided here; the control gets the
    // matching scale of 10.
    b.Add(mod, m, kOutDelay, en + "delay", zh + "延时", "ms", kDelayTenthsMin / 10.0,
          kDelayTenthsMax / 10.0, 0.1)
        .control = OnPage(kTplOutput, out, 1019, 10);
    b.Switch(mod, m, kOutCompBypass, en + "compressor switch", zh + "压限开关", 0, 1).control =
        OnPage(kTplOutput, out, 1081);
    AddCompressor(b, mod, m, kOutCompRecord, en, zh, out, kTplOutput, out);
    for (size_t i = first; i < b.all.size(); ++i) {
      ParamEntry& e = b.all[i];
      // Set for the whole output here, so the plain numbers and switches get their channel too.
      e.channel = out;
      // The delay mode is told by its kind, because the divider has the same parameter number and
      // must not be marked. The last test needs the four send parameters to be consecutive, from
      // kOutSendDirect to kOutSendMusic.
      e.follows_links = e.kind == ParamKind::kCompressor || e.kind == ParamKind::kDelayMode ||
                        e.param == kOutCompBypass || e.param == kOutEqBypass ||
                        (e.param >= kOutSendDirect && e.param <= kOutSendMusic);
    }
  }
}

void AddRecord(Builder& b) {
  static constexpr const char* kSendEn[4] = {"direct", "reverb", "echo", "music"};
  static constexpr const char* kSendZh[4] = {"直达声音量", "混响音量", "回声音量", "音乐音量"};
  const uint8_t m = kModuleRecord;
  for (int i = 0; i < 4; ++i) {
    // The sends take parameters 6 to 9 in the order of the names: direct is 6 and music is 9.
    b.Add("record", m, uint8_t(6 + i), std::string("record ") + kSendEn[i],
          std::string("录音") + kSendZh[i], "%", 0, 100)
        .control = OnPage(kTplRecord, 0, 1041 + i);
  }
  b.Add("record", m, 12, "record level", "录音电平", "%", 0, 100).control =
      OnPage(kTplRecord, 0, 1045);
  b.Switch("record", m, 5, "record EQ bypass", "录音均衡直通", 1, 0);
  b.Switch("record", m, 11, "record compressor switch", "录音压限开关", 0, 1).control =
      OnPage(kTplRecord, 0, 1081);
  // kCompRecord takes the place of an output index, so reads and writes of these four entries
  // reach the record compressor.
  AddCompressor(b, "record", m, 10, "record ", "录音", kCompRecord, kTplRecord, 0);
}

void AddFeatures(Builder& b) {
  struct Slider {
    int id;
    const char* en;
    const char* zh;
    const char* unit;
    int min, max;
    uint8_t module, param;
  };
  static constexpr Slider kSliders[] = {
      {1043, "exciter low frequency", "激励低频", "Hz", 70, 450, 14, 0},
      {1049, "exciter low gain", "激励低频增益", "dB", 0, 12, 14, 1},
      {1055, "exciter mid frequency", "激励中频", "Hz", 800, 5000, 14, 2},
      {1056, "exciter mid gain", "激励中频增益", "dB", 0, 12, 14, 3},
      {1057, "exciter high frequency", "激励高频", "Hz", 3200, 18000, 14, 4},
      {1058, "exciter high gain", "激励高频增益", "dB", 0, 12, 14, 5},
      {1059, "exciter gain", "激励增益", "%", 0, 100, 14, 6},
      {1060, "exciter harmony", "激励谐波", "%", 0, 100, 14, 7},
      {1061, "exciter mix", "激励混合", "%", 0, 100, 14, 8},
      {1062, "exciter level", "激励电平", "%", 0, 100, 14, 9},
      {1047, "LPF delay", "低通延时", "ms", 0, 20, 4, 61},
      {1048, "LPF gain", "低通增益", "%", 0, 300, 4, 62},
      {1050, "SUB vol", "超低音音量", "%", 0, 100, 1, 13},
  };
  // These sliders are plain numbers with a parameter of their own, so a row in the table is enough
  // to add one.
  for (const Slider& s : kSliders) {
    b.Add(ModuleName(s.module), s.module, s.param, s.en, s.zh, s.unit, s.min, s.max).control =
        InDialog(kCmdFeatures, s.id);
  }
  ParamEntry& lpf = b.Add("music", kModuleMusic, 0, "LPF frequency", "低通频率", "Hz", 20, 300);
  // Read and written through SubLowPassFrequency and SetSubLowPass, which deal in hertz, and not
  // as the plain number in parameter 0. It is found by name only.
  lpf.kind = ParamKind::kSubLowPass;
  lpf.by_number = false;
  lpf.control = InDialog(kCmdFeatures, 1046);
  struct Field {
    int id;
    const char* en;
    const char* zh;
    const char* unit;
    double min, max, step;
    int scale;
  };
  static constexpr Field kLevel[4] = {
      {1051, "auto level valid level", "自动电平有效电平", "dB", -60, 0, 1, 1},
      {1052, "auto level ratio", "自动电平比例", ":1", 1.0, 30.0, 0.1, 10},
      {1053, "auto level attack", "自动电平启动时间", "ms", 1, 100, 1, 1},
      {1054, "auto level release", "自动电平释放时间", "ms", 1, 1000, 1, 1},
  };
  // As with the output compressors, the four values share one record, here parameter 36, and field
  // picks the part. The rows must keep that order.
  for (int f = 0; f < 4; ++f) {
    const Field& d = kLevel[f];
    ParamEntry& e = b.Add("music", kModuleMusic, 36, d.en, d.zh, d.unit, d.min, d.max, d.step);
    e.kind = ParamKind::kLevelRecord;
    e.field = f;
    e.by_number = false;
    e.control = InDialog(kCmdFeatures, d.id, d.scale);
  }
  // The amount and the on switch added last both use parameter 60. The amount is found by name
  // only, which leaves the number to the switch.
  ParamEntry& bass =
      b.Add("mic", kModuleMic, 60, "Mic Max Bass", "话筒低音增强", "dB", 0, kMicBassMaxAmount);
  bass.kind = ParamKind::kMicBass;
  bass.by_number = false;
  bass.control = InDialog(kCmdFeatures, 1063);
  // The direction differs among these switches: on is 1 for the exciter and the SUB decay, but 0
  // for the auto level and the bass. Check the two numbers when adding or copying a line.
  b.Switch("exciter", 14, 10, "exciter EQ on", "激励均衡开", 1, 0).control =
      InDialog(kCmdFeatures, 1041);
  b.Switch("exciter", 14, 11, "exciter on", "激励开", 1, 0).control = InDialog(kCmdFeatures, 1040);
  b.Switch("mic", 1, 12, "auto SUB vol decay", "超低音自动衰减", 1, 0).control =
      InDialog(kCmdFeatures, 1042);
  b.Switch("music", 4, 37, "auto level on", "自动电平开", 0, 1).control =
      InDialog(kCmdFeatures, 1044);
  b.Switch("mic", 1, 60, "Mic Max Bass on", "话筒低音增强开", 0, 1).control =
      InDialog(kCmdFeatures, 1045);
}

// The order of the calls is the order in which entries are listed and searched, so moving one can
// change which entry a lookup finds first.
std::vector<ParamEntry> Build() {
  Builder b;
  AddRibbon(b);
  AddMusicPage(b);
  AddSources(b);
  AddEffects(b);
  AddOutputs(b);
  AddRecord(b);
  AddFeatures(b);
  // The move is needed because b.all is a member of a local and would otherwise be copied.
  return std::move(b.all);
}

// Prints up to four decimals without trailing zeros: 2.5 becomes "2.5000" and then "2.5". For 100
// the zeros are removed up to the point and the point after them, so the zeros of the whole part
// stay.
std::string Number(double v) {
  std::string s = Format("%.4f", v);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  // A tiny negative such as -0.00001 prints as "-0.0000", which has become "-0" by now.
  return s == "-0" ? "0" : s;
}

// Words the accepted values for an error message: "mono or stereo" for a list of names, "1 to 30:1
// in steps of 0.1" for a ratio. The unit ":1" follows the number without a space.
std::string Range(const ParamEntry& e) {
  if (e.kind == ParamKind::kSwitch) return "on or off";
  if (!e.choices.empty()) {
    std::string s;
    for (size_t i = 0; i < e.choices.size(); ++i) {
      s += (i == 0 ? "" : i + 1 == e.choices.size() ? " or " : ", ") + e.choices[i];
    }
    return s;
  }
  std::string s = Number(e.min) + " to " + Number(e.max);
  if (!e.unit.empty()) s += (e.unit == ":1" ? "" : " ") + e.unit;
  if (e.step != 1) s += " in steps of " + Number(e.step);
  return s;
}

// Returns a copy made under the lock, so the caller can work on the values after it is released.
// The const_cast is there because locking changes the mutex; the parameters are only read.
CompressorValues CompOf(const Device& dev, int index) {
  std::lock_guard lk(const_cast<Device&>(dev).model_mutex);
  return dev.param.decoded.compressors[size_t(index)];
}

}  // namespace

// Returns 0 for an index that is not an output; the buttons start at 1, so 0 cannot be mistaken
// for one.
int OutputButtonNumber(int out) { return IsOutput(out) ? kButtonNumber[out] : 0; }

// The reverse of OutputButtonNumber: 6 gives 4. A number without a button gives -1, which must not
// be used as an index.
int OutputOfButton(int number) {
  for (int out = 0; out < kOutputCount; ++out) {
    if (kButtonNumber[out] == number) return out;
  }
  return -1;
}

std::string OutputModuleName(int out) { return "CH " + std::to_string(OutputButtonNumber(out)); }

// Built on the first call, and the language makes that first call thread-safe. The list is const
// afterwards, so the pointers handed out by the lookups stay valid while the program runs.
const std::vector<ParamEntry>& ParamCatalogue() {
  static const std::vector<ParamEntry> kAll = Build();
  return kAll;
}

// Entries that share a parameter with others, or need more than one word, have by_number off and
// are passed over; they are reached through FindParamByName.
const ParamEntry* FindParam(uint8_t module, uint8_t param) {
  for (const ParamEntry& e : ParamCatalogue()) {
    if (e.by_number && e.module == module && e.param == param) return &e;
  }
  return nullptr;
}

const ParamEntry* FindParamByName(const std::string& name) {
  const std::string k = Key(name);
  // A name made only of spaces, tabs or underscores has an empty key and is refused before the
  // search.
  if (k.empty()) return nullptr;
  for (const ParamEntry& e : ParamCatalogue()) {
    if (Key(e.en) == k || Key(e.zh) == k) return &e;
  }
  return nullptr;
}

// Takes a module by number or by name: "4" selects the entries of module 4, while "ch 1" is
// compared with the module names. An unknown module gives an empty list.
std::vector<const ParamEntry*> ParamsOfModule(const std::string& module) {
  std::vector<const ParamEntry*> out;
  const std::string k = Key(module);
  // At most three digits are converted, so stol cannot overflow. Otherwise the number stays at -1
  // and the names are compared.
  long number = -1;
  if (!k.empty() && k.find_first_not_of("0123456789") == std::string::npos && k.size() < 4)
    number = std::stol(k);
  for (const ParamEntry& e : ParamCatalogue()) {
    if (number >= 0 ? e.module == number : Key(e.module_name) == k) out.push_back(&e);
  }
  return out;
}

// Judges a value before WriteParam, which does not check ranges itself. On refusal ok stays false
// and reason says why. On success c.value is the one to send: it is put on a step and may have
// been lowered to a volume limit.
WriteCheck CheckParamWrite(const ParamEntry& e, double value,
                           const std::array<uint8_t, kSettingsSize>& received) {
  WriteCheck c;
  c.value = value;
  if (!std::isfinite(value)) {
    c.reason = e.en + " takes a finite number";
    return c;
  }
  // A tolerance of a thousandth of a step: 2.5 typed is 2.5, whatever binary says.
  const double steps = (value - e.min) / e.step;
  // Measured in steps, and growing with their number, because the rounding error of the division
  // grows too.
  const double tol = 1e-6 * std::max(1.0, std::fabs(steps));
  if (value < e.min - tol * e.step || value > e.max + tol * e.step) {
    c.reason = e.en + " is " + Range(e) + ": " + Number(value);
    return c;
  }
  // From 1 in steps of 0.1, a typed 2.5 is 15 steps and passes; 2.55 is 15.5 steps and is refused
  // rather than rounded.
  if (std::fabs(steps - std::round(steps)) > 1e-3) {
    c.reason = e.en + " is " + Range(e) + ": " + Number(value);
    return c;
  }
  c.value = e.min + std::round(steps) * e.step;
  // Puts the value on a multiple of the step itself. This assumes that the minimum is such a
  // multiple too, as 0 and 1.0 are for a step of 0.1; another minimum would shift the result.
  if (e.step < 1) c.value = std::round(c.value / e.step) * e.step;
  c.ok = true;
  // The limit is applied last, to the rounded value, since LimitLevel takes a whole number. A
  // lowered value still counts as ok, and reason then holds a notice instead of an error.
  if (e.cap != VolumeCap::kNone && e.level >= 0) {
    const LimitedLevel l = LimitLevel(e.level, int(std::lround(c.value)), received);
    if (l.lowered) {
      c.value = l.value;
      c.lowered = true;
      c.reason = LevelLimitText(kEnglish, e.level);
    }
  }
  return c;
}

// Sends one value by the route its kind needs. The value should come from CheckParamWrite; for
// switches and choices it is the index, not the number sent. The result is that of the called
// setter where one is returned here, and true for the other kinds handled.
bool WriteParam(Device& dev, const ParamEntry& e, double v) {
  const int iv = int(std::lround(v));
  switch (e.kind) {
    case ParamKind::kNumber:
      return SetDspParameter(dev, e.module, e.param, v);
    case ParamKind::kSwitch:
      return SetDspParameter(dev, e.module, e.param, iv != 0 ? e.on_value : e.off_value);
    case ParamKind::kChoice:
      return SetDspParameter(dev, e.module, e.param, iv);
    case ParamKind::kPitch: {
      {
        // The readable pitch is stored here, since ReadRaw takes it from the model and the word
        // sent has another form. The lock ends before StoreDspWords is called.
        std::lock_guard lk(dev.model_mutex);
        dev.param.decoded.music_pitch = iv;
      }
      const uint32_t word[1] = {PitchWord(iv)};
      StoreDspWords(dev, kPitchModule, kPitchParam, word);
      return true;
    }
    case ParamKind::kEffect:
      WriteEffectRow(dev, e.channel, e.field, iv);
      return true;
    case ParamKind::kEchoType:
      WriteEchoType(dev, e.channel, iv != 0);
      return true;
    case ParamKind::kMicRoute:
      // Index 0 of the choices is "A", so 0 is passed on as routed to A.
      WriteMicRouting(dev, e.field, iv == 0);
      return true;
    case ParamKind::kCompressor:
    case ParamKind::kLevelRecord: {
      const bool music = e.kind == ParamKind::kLevelRecord;
      // The record is written as a whole, so the present values are fetched first and only the
      // part named by field is replaced. Otherwise a new attack would overwrite the threshold,
      // ratio and release.
      const CompressorValues c = CompOf(dev, music ? kCompMusic : e.channel);
      float t = float(c.threshold), r = c.ratio, a = c.attack_ms, rel = c.release_ms;
      if (e.field == 0) t = float(v);
      // The ratio is kept to tenths: 2.54 becomes 25.4, rounds to 25 and is sent as 2.5.
      if (e.field == 1) r = float(std::round(v * 10) / 10.0);
      if (e.field == 2) a = float(v);
      if (e.field == 3) rel = float(v);
      if (music) {
        SetMusicLevelRecord(dev, t, r, a, rel);
        return true;
      }
      return SetOutputCompressor(dev, e.channel, t, r, a, rel);
    }
    case ParamKind::kDelayMode:
      return SetDelayMode(dev, e.channel, iv);
    case ParamKind::kDivider: {
      // Turns hertz into a row of the table: 300 Hz above the first entry is row 3. It holds while
      // the rows are 100 Hz apart.
      const int row = (iv - DividerFrequencyTable().front().first_hz) / 100;
      return SetDividerFrequency(dev, e.channel, row);
    }
    case ParamKind::kSubLowPass:
      return SetSubLowPass(dev, iv);
    case ParamKind::kMicBass: {
      float previous;
      {
        std::lock_guard lk(dev.model_mutex);
        // SetMicMaxBass wants the level from before the change, so it is copied under the lock,
        // which is released before the call.
        previous = dev.param.decoded.mic_bass_level;
      }
      SetMicMaxBass(dev, iv, previous);
      return true;
    }
  }
  // The switch has no default label, so a compiler with switch warnings can point out a kind added
  // without a case.
  return false;
}

// The decoded value as it stands.
static double ReadRaw(const Device& dev, const ParamEntry& e);

double ReadParam(const Device& dev, const ParamEntry& e) {
  const double v = ReadRaw(dev, e);
  // Switches and choices are indexes and need no rounding. A value that is not finite is passed on
  // unchanged, so the block check can still refuse it.
  if (e.kind == ParamKind::kSwitch || !e.choices.empty() || !std::isfinite(v)) return v;
  // Decoded floats carry the wire's rounding (99.9968 ms): the control shows its steps.
  const double r = std::round(v / e.step) * e.step;
  // With a step of 0.1, 99.9968 is 999.968 steps and rounds to 100. Multiplying by 0.1 can leave a
  // binary remainder, as 3 * 0.1 does, and rounding to three decimals removes it.
  return e.step < 1 ? std::round(r * 1000) / 1000 : r;
}

// The counterpart of WriteParam: a new kind needs a case in both, with the same meaning of
// channel, field and value. The const_cast serves only to lock the mutex.
static double ReadRaw(const Device& dev, const ParamEntry& e) {
  Device& d = const_cast<Device&>(dev);
  switch (e.kind) {
    case ParamKind::kNumber:
    case ParamKind::kChoice:
      return DecodedNumber(dev, e.module, e.param);
    case ParamKind::kSwitch:
      // Only the on value counts as on, and anything else reads as off. An output gain of 50 is
      // therefore not muted, although it is neither 0 nor 100.
      return std::lround(DecodedNumber(dev, e.module, e.param)) == std::lround(e.on_value) ? 1 : 0;
    case ParamKind::kPitch: {
      std::lock_guard lk(d.model_mutex);
      return dev.param.decoded.music_pitch;
    }
    case ParamKind::kEffect: {
      std::lock_guard lk(d.model_mutex);
      return EffectRowValue(dev.param, e.channel, e.field);
    }
    case ParamKind::kEchoType: {
      std::lock_guard lk(d.model_mutex);
      return EchoTypeValue(dev.param, e.channel) != 0 ? 1 : 0;
    }
    case ParamKind::kMicRoute: {
      std::lock_guard lk(d.model_mutex);
      return MicRoutedToA(dev.param, e.field) ? 0 : 1;
    }
    case ParamKind::kCompressor:
    case ParamKind::kLevelRecord: {
      // CompOf takes the lock itself, so it is not held here.
      const CompressorValues c =
          CompOf(dev, e.kind == ParamKind::kLevelRecord ? kCompMusic : e.channel);
      const double fields[4] = {double(c.threshold), std::round(double(c.ratio) * 10) / 10,
                                double(c.attack_ms), double(c.release_ms)};
      // The order matches the field numbers tested in WriteParam; the mask keeps the index within
      // the four values.
      return fields[e.field & 3];
    }
    case ParamKind::kDelayMode:
      return DelayModeOf(dev, e.channel);
    case ParamKind::kDivider:
      return DividerFrequencyTable()[size_t(DividerIndex(dev, e.channel))].first_hz;
    case ParamKind::kSubLowPass:
      return SubLowPassFrequency(dev);
    case ParamKind::kMicBass: {
      std::lock_guard lk(d.model_mutex);
      // The model holds the bass level with the opposite sign of the amount shown, so a stored -6
      // reads as 6.
      return std::lround(-dev.param.decoded.mic_bass_level);
    }
  }
  return 0;
}

std::string ParamValueText(const ParamEntry& e, double value) {
  if (e.kind == ParamKind::kSwitch) return std::lround(value) != 0 ? "on" : "off";
  if (!e.choices.empty()) {
    const long i = std::lround(value);
    // An index outside the list falls through and is printed as a number instead of reading past
    // the choices.
    if (i >= 0 && size_t(i) < e.choices.size()) return e.choices[size_t(i)];
  }
  if (e.unit.empty()) return Number(value);
  return Number(value) + (e.unit == ":1" ? "" : " ") + e.unit;
}

// Turns typed text into a value for CheckParamWrite, which does the range check; here only text
// that cannot be understood gives nullopt. Switches take on, off, 1 and 0, in either case.
std::optional<double> ParseParamValue(const ParamEntry& e, const std::string& text) {
  const std::string k = Key(text);
  if (e.kind == ParamKind::kSwitch) {
    if (k == "on" || k == "1") return 1.0;
    if (k == "off" || k == "0") return 0.0;
    return std::nullopt;
  }
  for (size_t i = 0; i < e.choices.size(); ++i) {
    // The names are tried before the number, with case and spaces ignored. Text that matches no
    // name may still be the index: for the echo type, "stereo" and "1" both give 1.
    if (Key(e.choices[i]) == k) return double(i);
  }
  double v = 0;
  if (!ParseFiniteDouble(text, v)) return std::nullopt;
  return v;
}

const char* ParamKindName(ParamKind kind) {
  switch (kind) {
    case ParamKind::kSwitch:
      return "switch";
    case ParamKind::kChoice:
    case ParamKind::kMicRoute:
    case ParamKind::kEchoType:
    case ParamKind::kDelayMode:
    // The divider is reported as a choice although its entry has no list of names, so a caller
    // must not expect choices to be filled for this answer.
    case ParamKind::kDivider:
      return "choice";
    default:
      return "number";
  }
}

}  // namespace rb482
