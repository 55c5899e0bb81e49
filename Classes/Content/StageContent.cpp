/*
 * Turns JSON text into stage records. Each public reader goes through readDocument, which parses
 * the text, walks the top-level array and passes each object to readStageInfo or readTalkData;
 * these take typed, length-checked fields out through an ElementReader. Problems are collected in
 * one list and reading goes on after them, so one pass reports faults in several elements; only
 * unreadable JSON or a top level that is not an array ends it early. Acceptance is all or nothing:
 * one rejecting problem leaves the caller's record vector empty, while the sound elements can
 * still be had separately.
 */
#include "Content/StageContent.h"

#include <climits>
#include <cmath>
#include <functional>
#include <set>

#include "Content/JsonReader.h"
#include "engine/StringUtils.h"

namespace {

using Problems = std::vector<StageContent::Problem>;

enum class Kind { Number, String };

// Characters in UTF-8 text (the reader has made sure it is UTF-8): bytes that start one.
std::size_t characterCount(const std::string& text)
{
    std::size_t count = 0;
    for (char c : text) {
        // Continuation bytes have the form 10xxxxxx and are skipped: "é" is C3 A9, where only C3
        // counts, so two bytes give one character.
        count += (static_cast<unsigned char>(c) & 0xC0u) != 0x80u ? 1 : 0;
    }
    return count;
}

struct Field {
    const char* key;
    Kind kind;
};

// Reads one element's members and files each problem under that element's index. A read that fails
// leaves its output argument untouched, so the caller can go on with the next key. It keeps
// references to the object and the problem list, so both must outlive it.
class ElementReader {
public:
    ElementReader(const picojson::object& object, int index, Problems& problems)
        : object_(object), index_(index), problems_(problems)
    {
    }

    // Finds `key` with the JSON type `kind`; a problem and null otherwise.
    const picojson::value* find(const char* key, Kind kind)
    {
        auto it = object_.find(key);
        if (it == object_.end()) {
            add(key, "missing key");
            return nullptr;
        }
        bool typed = kind == Kind::Number ? it->second.is<double>() : it->second.is<std::string>();
        if (!typed) {
            add(key, kind == Kind::Number ? "must be a number" : "must be a string");
            return nullptr;
        }
        return &it->second;
    }

    // A JSON number truncated toward zero; numbers outside int are rejected.
    void readInt(const char* key, int& out)
    {
        const picojson::value* value = find(key, Kind::Number);
        if (!value) {
            return;
        }
        double number = value->get<double>();
        double truncated = std::trunc(number);
        // Tested as a double before the cast, because converting a value outside int is undefined
        // behaviour. Truncation comes first, so 2147483647.5 is accepted as 2147483647 while
        // 2147483648 is rejected. The negated form also turns away NaN.
        if (!(truncated >= static_cast<double>(INT_MIN) && truncated <= static_cast<double>(INT_MAX))) {
            add(key, "number out of range");
            return;
        }
        out = static_cast<int>(truncated);
    }

    // A string of at most `maxChars` characters (or `maxBytes` bytes, when given).
    void readString(const char* key, std::string& out, std::size_t maxChars, std::size_t maxBytes = 0)
    {
        const picojson::value* value = find(key, Kind::String);
        if (!value) {
            return;
        }
        const std::string& text = value->get<std::string>();
        if (maxBytes > 0 && text.size() > maxBytes) {
            add(key, engine::format("%zu bytes long, the limit is %zu", text.size(), maxBytes));
            return;
        }
        const std::size_t length = characterCount(text);
        if (length > maxChars) {
            add(key, engine::format("%zu characters long, the limit is %zu", length, maxChars));
            return;
        }
        out = text;
    }

    // With `rejects` false the problem is reported but does not make the document fail.
    void add(const std::string& key, const std::string& reason, bool rejects = true)
    {
        problems_.push_back({index_, key, reason, rejects});
    }

private:
    const picojson::object& object_;
    int index_;
    Problems& problems_;
};

// Looks only at entries from `from` on, so a caller can judge one element or one document within a
// longer list.
bool hasRejection(const Problems& problems, std::size_t from)
{
    for (std::size_t i = from; i < problems.size(); ++i) {
        if (problems[i].rejects) {
            return true;
        }
    }
    return false;
}

// Parses `text` as an array of objects and hands each object to `readElement`.
// `sound`, when given, receives every element without a rejecting problem, with its index,
// even when the document as a whole is rejected.
// `checkWhole`, when given, adds the problems of the array as a whole.
template <typename Record>
bool readDocument(const std::string& text, std::vector<Record>& out, Problems* problems,
                  const std::function<void(ElementReader&, Record&)>& readElement,
                  std::vector<std::pair<int, Record>>* sound = nullptr,
                  const std::function<void(const picojson::array&, Problems&)>& checkWhole = {})
{
    Problems local;
    // Problems are gathered even when the caller wants none, because the verdict is drawn from
    // this list.
    Problems& found = problems ? *problems : local;
    // The caller's list may already hold problems from an earlier document; those before this mark
    // must not fail this one.
    const std::size_t first = found.size();
    out.clear();

    picojson::value document;
    std::string error;
    if (!JsonReader::parse(text, document, error)) {
        found.push_back({-1, "", "invalid JSON: " + error, true});
        return false;
    }
    if (!document.is<picojson::array>()) {
        found.push_back({-1, "", "top level is not an array", true});
        return false;
    }
    const picojson::array& elements = document.get<picojson::array>();
    std::vector<Record> records;
    records.reserve(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const int index = static_cast<int>(i);
        if (!elements[i].is<picojson::object>()) {
            found.push_back({index, "", "not an object", true});
            continue;
        }
        ElementReader reader(elements[i].get<picojson::object>(), index, found);
        Record record;
        const std::size_t before = found.size();
        readElement(reader, record);
        // Judges this element alone, by the entries added since `before`. The copy has to be made
        // here, as the record is moved away below.
        if (sound && !hasRejection(found, before)) {
            sound->emplace_back(index, record);
        }
        records.push_back(std::move(record));
    }
    // Must run before the final verdict so that its problems count towards it.
    if (checkWhole) {
        checkWhole(elements, found);
    }
    if (hasRejection(found, first)) {
        return false;
    }
    out = std::move(records);
    return true;
}

} // namespace

namespace {

void readStageInfo(ElementReader& reader, StageInfo& info)
{
    reader.readInt("id", info.id);
    reader.readString("title", info.title, StageContent::kMaxTitleChars);
    reader.readInt("answer", info.answer);
    reader.readString("question", info.question, StageContent::kMaxQuestionChars);
    reader.readString("comment", info.comment, StageContent::kMaxCommentChars);
    reader.readString("hint", info.hint, StageContent::kMaxHintChars);
}

// Every stage the game asks for must be named by some element (one whose "id" reads as a
// number, whatever else is wrong with it).
void requireEveryStage(const picojson::array& elements, Problems& problems)
{
    // A set, so a repeated id counts once and adds no problem here.
    std::set<int> named;
    for (const picojson::value& element : elements) {
        if (!element.is<picojson::object>() || !element.contains("id") || !element.get("id").is<double>()) {
            continue;
        }
        // Truncated as readInt does, so 3.9 names stage 3. The range is tested before the cast to
        // keep huge values out of the conversion.
        const double id = std::trunc(element.get("id").get<double>());
        if (id >= StageContent::kFirstStage && id <= StageContent::kLastStage) {
            named.insert(static_cast<int>(id));
        }
    }
    for (int stage = StageContent::kFirstStage; stage <= StageContent::kLastStage; ++stage) {
        if (!named.count(stage)) {
            problems.push_back({-1, "id", engine::format("stage %d is missing", stage), true});
        }
    }
}

void readTalkData(ElementReader& reader, TalkData& line)
{
    reader.readInt("id", line.id);
    reader.readString("chara_name", line.charaName, StageContent::kMaxNameChars);
    reader.readInt("chara_id", line.charaId);
    reader.readString("talk", line.talk, StageContent::kMaxTalkChars);
    reader.readString("image", line.image, StageContent::kMaxImageNameBytes, StageContent::kMaxImageNameBytes);
    // An empty name is let through first because isSafeImageName refuses it, while here it means
    // no picture. The message quotes the name, so it is built before the name is cleared.
    if (!line.image.empty() && !StageContent::isSafeImageName(line.image)) {
        reader.add("image", "\"" + JsonReader::excerpt(line.image) + "\" leaves image/illust/, shown as no picture", false);
        line.image.clear();
    }
}

} // namespace

bool StageContent::readStageList(const std::string& text, std::vector<StageInfo>& out,
                                 std::vector<Problem>* problems)
{
    return readDocument<StageInfo>(text, out, problems, readStageInfo, nullptr, requireEveryStage);
}

void StageContent::readSoundStageListElements(const std::string& text, std::vector<IndexedStageInfo>& out,
                                              std::vector<Problem>& problems)
{
    // Needed only as readDocument's main output; the wanted elements arrive through `out`, which
    // readDocument appends to without clearing.
    std::vector<StageInfo> ignored;
    out.clear();
    (void)readDocument<StageInfo>(text, ignored, &problems, readStageInfo, &out, requireEveryStage);
}

bool StageContent::readStageScript(const std::string& text, std::vector<TalkData>& out,
                                   std::vector<Problem>* problems)
{
    // No whole-array check is passed, so "[]" is accepted as a script with no lines.
    return readDocument<TalkData>(text, out, problems, readTalkData);
}

bool StageContent::isSafeImageName(const std::string& name)
{
    if (name.empty() || name.front() == '/') {
        return false;
    }
    // Backslash separates folders on some platforms, and the split below knows only '/'. A NUL
    // would end the path early in C file functions.
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) {
        return false;
    }
    std::size_t start = 0;
    // Compares whole path segments: "a/../b" is refused at its second segment, while "a..b"
    // passes. The `<=` lets a trailing slash yield one last empty segment, after which `start`
    // passes the end and the loop stops.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) {
            end = name.size();
        }
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) {
            return false;
        }
        start = end + 1;
    }
    return true;
}
