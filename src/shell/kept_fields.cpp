/*
 * Appends values to a string as length-prefixed fields and reads them back from the front of a
 * view. Numbers travel as text in the same form, so Number builds on Field and Int16 on Number. A
 * field carries no name or type, so a reader has to ask for fields in the order they were written.
 */
#include "shell/kept_fields.h"

#include <charconv>
#include <limits>

namespace korqun {

void PutKeptField(std::string& out, std::string_view field) {
  out += std::to_string(field.size());
  out += ' ';
  out += field;
  out += '\n';
}

void PutKeptNumber(std::string& out, long number) {
  PutKeptField(out, std::to_string(number));
}

void PutKeptFile(std::string& out, const FileContent& file) {
  if (file.exists) {
    PutKeptField(out, file.bytes);
  } else {
    out += "-\n";
  }
}

std::optional<std::string> KeptFieldReader::Field() {
  std::size_t length = 0;
  auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), length);
  std::size_t digits = static_cast<std::size_t>(end - rest_.data());
  if (error != std::errc() || digits == 0 || digits >= rest_.size() || rest_[digits] != ' ') {
    return std::nullopt;
  }
  std::string_view after = rest_.substr(digits + 1);
  // The length is compared with nothing added to it, so a huge one cannot wrap round. For "4
  // hall\n" the rest after the blank is 5 bytes, 4 is less than 5, and byte 4 is the closing "\n".
  if (length >= after.size() || after[length] != '\n') return std::nullopt;
  std::string field(after.substr(0, length));
  rest_ = after.substr(length + 1);
  return field;
}

std::optional<long> KeptFieldReader::Number() {
  const std::string_view before = rest_;
  std::optional<std::string> field = Field();
  if (!field) return std::nullopt;
  long value = 0;
  auto [end, error] = std::from_chars(field->data(), field->data() + field->size(), value);
  if (error != std::errc() || end != field->data() + field->size()) {
    // Field has moved on by now; text such as "12x" is a whole field but no number, so it is put
    // back.
    rest_ = before;
    return std::nullopt;
  }
  return value;
}

std::optional<std::int16_t> KeptFieldReader::Int16() {
  const std::string_view before = rest_;
  std::optional<long> value = Number();
  // 32768 reads well as a long but does not fit, and is put back too.
  if (!value || *value < std::numeric_limits<std::int16_t>::min() ||
      *value > std::numeric_limits<std::int16_t>::max()) {
    rest_ = before;
    return std::nullopt;
  }
  return static_cast<std::int16_t>(*value);
}

std::optional<FileContent> KeptFieldReader::File() {
  if (rest_.starts_with("-\n")) {
    rest_.remove_prefix(2);
    return FileContent{};
  }
  std::optional<std::string> field = Field();
  if (!field) return std::nullopt;
  return FileContent{true, std::move(*field)};
}

bool KeptFieldReader::Tag(char tag) {
  if (rest_.empty() || rest_.front() != tag) return false;
  rest_.remove_prefix(1);
  return true;
}

}  // namespace korqun
