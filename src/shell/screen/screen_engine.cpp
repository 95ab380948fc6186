// The screen engine: showing stored images and the five field operations.
#include "shell/screen/screen_engine.h"

#include <algorithm>

#include "shell/screen/field_editor.h"
#include "shell/screen/image_coder.h"

namespace qm::screen {
namespace {

// A field write copies at most this much of its text, the width of the screen.
constexpr size_t kDisplayWidth = 80;

const ScreenField kNoField{};

}  // namespace

ScreenEngine::ScreenEngine(platform::Console& console, platform::Keyboard& keyboard)
    : ScreenEngine(console, keyboard, StoredScreenImages()) {}

ScreenEngine::ScreenEngine(platform::Console& console, platform::Keyboard& keyboard,
                           std::span<const uint8_t> images)
    : console_(console), keyboard_(keyboard), table_(images), edit_(kEditWidth, ' ') {}

void ScreenEngine::ShowScreen(int screen) {
  // The table is walked once, on the first request, and its images kept for the run.
  if (!walked_) {
    for (ImageView& image : WalkImageTable(table_)) {
      image_data_.push_back(image.data);
      image_fields_.push_back(std::move(image.fields));
    }
    walked_ = true;
  }
  if (screen < 1 || screen > static_cast<int>(image_data_.size())) return;

  PictureCells cells;
  cells.fill(PictureCell{' ', kStartAttribute});
  DecodeImageData(image_data_[screen - 1], cells);
  for (int row = 0; row < platform::kRows; ++row) {
    for (int column = 0; column < platform::kColumns; ++column) {
      const PictureCell& cell = cells[row * platform::kColumns + column];
      console_.Put(row, column, cell.character, cell.attribute);
    }
  }
  current_ = screen;
  fields_ = image_fields_[screen - 1];
}

const ScreenField& ScreenEngine::Field(int field) const {
  return HasField(field) ? fields_[field - 1] : kNoField;
}

void ScreenEngine::FillField(const ScreenField& field, std::string_view text) {
  text = text.substr(0, std::min(text.size(), kDisplayWidth));
  text = text.substr(0, text.find('\0'));
  for (int i = 0; i < field.length; ++i) {
    char character = i < static_cast<int>(text.size()) ? text[i] : ' ';
    console_.Put(field.row, field.column + i, static_cast<uint8_t>(character), field.attribute);
  }
}

void ScreenEngine::PutField(std::string_view text, int field) {
  if (!HasField(field)) return;
  const ScreenField& where = Field(field);
  FillField(where, text);
  console_.SetCursor(where.row, where.column + where.length);
}

void ScreenEngine::ClearField(int field) {
  if (!HasField(field)) return;
  const ScreenField& where = Field(field);
  FillField(where, {});
  console_.SetCursor(where.row, where.column);
}

void ScreenEngine::ReturnEdit(std::string& destination, int count) const {
  size_t taken = std::min(destination.size(), static_cast<size_t>(count));
  std::fill(std::copy_n(edit_.begin(), taken, destination.begin()), destination.end(), ' ');
}

platform::Key ScreenEngine::InputField(std::string& destination, int field) {
  if (!HasField(field)) return {};
  const ScreenField where = Field(field);
  ClearField(field);
  edit_.assign(kEditWidth, ' ');
  EditOutcome outcome =
      EditInField(console_, keyboard_, where, edit_, FirstKey::kOvertypes, 0,
                  static_cast<int>(std::min(destination.size(), static_cast<size_t>(kEditWidth))));
  // What the field shows is returned, wherever the cursor stands when the edit ends: typing
  // "100", Home and "2" returns 200.
  ReturnEdit(destination, where.length);
  return outcome.key;
}

platform::Key ScreenEngine::EditField(std::string& destination, std::string_view initial, int field,
                                      FirstKey first) {
  return Edit(destination, initial, field, first, 0);
}

platform::Key ScreenEngine::EditPastField(std::string& destination, std::string_view initial,
                                          int field, FirstKey first) {
  return Edit(destination, initial, field, first, static_cast<int>(destination.size()));
}

platform::Key ScreenEngine::Edit(std::string& destination, std::string_view initial, int field,
                                 FirstKey first, int width) {
  if (!HasField(field)) return {};
  const ScreenField where = Field(field);
  // The field shows the text up to a character 0; the buffer keeps it exactly as it is.
  PutField(initial, field);
  initial = initial.substr(0, std::min(initial.size(), static_cast<size_t>(kEditWidth)));
  edit_.assign(kEditWidth, ' ');
  std::copy(initial.begin(), initial.end(), edit_.begin());
  EditOutcome outcome =
      EditInField(console_, keyboard_, where, edit_, first, width,
                  static_cast<int>(std::min(destination.size(), static_cast<size_t>(kEditWidth))));
  // The initial text is returned whole even where the cursor never reached; typing overwrites
  // its start in place (or, replaced, now stands as blanks in the buffer).
  ReturnEdit(destination, std::max(static_cast<int>(initial.size()), outcome.position));
  return outcome.key;
}

}  // namespace qm::screen
