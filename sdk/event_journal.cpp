// The events record shared by the SDK stand-ins, and reading an events file back.
#include "sdk/event_journal.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <stdexcept>
#include <system_error>

namespace sdk {

using nlohmann::json;

json toJson(const EventRecord& record) {
    json line{{"sdk", record.sdk}, {"name", record.name}, {"value", nullptr}};
    if (record.value) line["value"] = *record.value;
    for (const auto& [key, v] : record.form.items()) line[key] = v;
    return line;
}

namespace {

std::string textField(const json& line, const char* field) {
    if (!line.contains(field)) throw std::invalid_argument(std::string("missing field \"") + field + "\"");
    if (!line[field].is_string())
        throw std::invalid_argument(std::string("field \"") + field + "\" must be a string");
    return line[field].get<std::string>();
}

// True when the file is missing, empty or ends with a line break: a run killed while it was
// writing leaves half a line, which must not run into the next run's first record.
bool endsWithLineBreak(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in || in.tellg() <= 0) return true;
    in.seekg(-1, std::ios::end);
    return in.get() == '\n';
}

}  // namespace

EventRecord recordFromJson(const json& line) {
    if (!line.is_object()) throw std::invalid_argument("a record must be a JSON object");
    EventRecord record{textField(line, "sdk"), textField(line, "name"), std::nullopt, json::object()};
    if (!line.contains("value")) throw std::invalid_argument("missing field \"value\"");
    const json& value = line["value"];
    if (value.is_string())
        record.value = value.get<std::string>();
    else if (!value.is_null())
        throw std::invalid_argument("field \"value\" must be a string or null");
    for (const auto& [key, v] : line.items())
        if (key != "sdk" && key != "name" && key != "value") record.form[key] = v;
    return record;
}

std::filesystem::path eventsFileNextTo(const std::filesystem::path& savePath) {
    return savePath.parent_path() / "events.jsonl";
}

void EventJournal::recordTo(const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    if (file_ == file) return;
    file_ = file;
    out_.close();
    std::error_code ec;
    if (!file.parent_path().empty()) std::filesystem::create_directories(file.parent_path(), ec);
    const bool needsBreak = !endsWithLineBreak(file);
    out_.clear();
    out_.open(file, std::ios::app | std::ios::binary);
    if (!out_) {
        spdlog::error("events file {} cannot be opened for appending{}; events are kept in memory only",
                      file.string(), ec ? " (" + ec.message() + ")" : std::string());
        return;
    }
    if (needsBreak) out_ << '\n';
}

void EventJournal::add(EventRecord record) {
    std::lock_guard lock(mutex_);
    appendLine(record);
    records_.push_back(std::move(record));
    if (records_.size() > kKept) {
        records_.pop_front();
        ++firstIndex_;
    }
}

void EventJournal::appendLine(const EventRecord& record) {
    if (!out_.is_open()) return;
    out_ << toJson(record).dump(-1, ' ', false, json::error_handler_t::replace) << '\n' << std::flush;
    if (!out_) {
        spdlog::error("cannot append to the events file {}; later events are kept in memory only",
                      file_->string());
        out_.close();
    }
}

RecordsSince EventJournal::since(std::uint64_t first) const {
    std::lock_guard lock(mutex_);
    RecordsSince out;
    out.next = firstIndex_ + records_.size();
    out.dropped = first < firstIndex_;
    out.first = std::max(first, firstIndex_);
    for (std::uint64_t i = out.first; i < out.next; ++i) out.records.push_back(records_[i - firstIndex_]);
    return out;
}

void EventJournal::clear() {
    std::lock_guard lock(mutex_);
    records_.clear();
    firstIndex_ = 0;
    file_.reset();
    out_.close();
}

namespace {

// Counts how deep a line nests, without building it: the JSON library's depth callback would
// go over every earlier member again at the end of each one, quadratic in a wide line.
struct DepthCheck : json::json_sax_t {
    static constexpr int kMaxDepth = 16;  // far deeper than any record
    int depth = 0;
    bool tooDeep = false;

    bool open() {
        tooDeep = ++depth > kMaxDepth;
        return !tooDeep;
    }
    bool close() {
        --depth;
        return true;
    }
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return open(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;  // the parse proper reports it
    }
};

// One record a line; a line nested deeper than any record is refused before it is built, as a
// deep enough one would exhaust the stack.
json parseRecordLine(const std::string& text) {
    DepthCheck check;
    json::sax_parse(text, &check);
    if (check.tooDeep)
        throw std::runtime_error("nested deeper than " + std::to_string(DepthCheck::kMaxDepth) + " levels");
    return json::parse(text);
}

}  // namespace

FileEvents readEventsFile(const std::filesystem::path& file) {
    FileEvents out;
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        out.problems.push_back(file.string() + ": is a directory, not an events file");
        return out;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (std::filesystem::exists(file)) out.problems.push_back(file.string() + ": cannot be read");
        return out;
    }
    std::string text;
    for (int lineNumber = 1; std::getline(in, text); ++lineNumber) {
        if (!text.empty() && text.back() == '\r') text.pop_back();  // written on another system
        if (text.empty()) continue;
        try {
            out.records.push_back(recordFromJson(parseRecordLine(text)));
        } catch (const std::exception& e) {
            out.problems.push_back(file.string() + ":" + std::to_string(lineNumber) + ": " + e.what());
        }
    }
    return out;
}

}  // namespace sdk
