#include "loaddat.hpp"

#include <string>

#include "answers.hpp"
#include "dathlp.hpp"
#include "records.hpp"

namespace mvk {

namespace {

const std::string kMenuIndent(18, ' ');
const std::string kContinue = "             Hit RETURN to Continue";

void show_menu(Console& con, bool batch) {
  con.blank();
  con.put(kMenuIndent + "__ Input Data Format Menu __");
  con.put(kMenuIndent + "_____________________________");
  con.blank();
  con.put(kMenuIndent + (batch ? "Raw ring-widths (Decade) <[1]>" : "Raw ring-widths (Decade)  [1]"));
  con.put(kMenuIndent + "Chronologies (Index)      [2]");
  con.put(kMenuIndent + "Single Column             [3]");
  con.put(kMenuIndent + "Multiple Columns          [4]");
  con.put(kMenuIndent + "Enter zer0 for HELP       [0]");
  if (batch) {
    con.blank();
    con.put(kMenuIndent + "Hit <RET> for optn 1 DADE RWL");
  }
  con.put(kMenuIndent + "_____________________________");
  con.blank();
  con.prompt(batch ? " Enter a value [0-4], <RET> for [1], or [Q]uit" : " Enter a value between [0-4] or [Q]uit");
}

// The menu answer: a number (any integer, in range or not), "Q", or other text.
struct MenuAnswer {
  enum Kind { number, quit, leave } kind = number;  // leave: nothing is loaded
  int choice = 0;
};

MenuAnswer menu_choice(Console& con, bool batch) {
  if (batch) {
    // Only a wholly blank answer takes layout 1; otherwise the first character typed counts.
    const char c = read_char(con, {.dflt = '1', .slash_stops = false});
    if (c >= '0' && c <= '9') return {MenuAnswer::number, c - '0'};
    con.unreadable();
  }
  std::string text;
  int choice = 0;
  if (read_free(con, {}, choice, &text) == FreeRead::Ok) return {MenuAnswer::number, choice};
  return {(text == "Q" || text == "q") ? MenuAnswer::quit : MenuAnswer::leave, 0};
}

void skip_header_lines(Console& con, std::istream& unit) {
  con.blank();
  con.put(" Enter number of file header lines to skip");
  con.put(" before reading data or columns. If none then");
  con.prompt(" enter a zer[0] for none");
  int nskip = 0;
  if (read_free(con, {}, nskip) != FreeRead::Ok) con.unreadable();
  std::string line;
  for (int i = 0; i < nskip && read_record(unit, line); ++i) {
  }
}

}  // namespace

int loaddat(Console& con, const Build& build, SeriesData& d, std::istream& unit, const std::string&,
            ReaderErrors* errors) {
  // The series kept get the empty marker after their last values, whether the file was read
  // in full or a reader stopped at a series it refused (the batch goes on with them).
  auto loaded = [&d](int ierr) {
    d.pad_series();
    return ierr;
  };
  for (;;) {
    show_menu(con, build.batch);
    const MenuAnswer answer = menu_choice(con, build.batch);
    if (answer.kind == MenuAnswer::quit) {
      Console::stop(ProgramExit::Kind::Stop, {"", " Program Terminating"});
    }
    if (answer.kind == MenuAnswer::leave) return 0;
    const int choice = answer.choice;
    if (choice >= 3) skip_header_lines(con, unit);
    switch (choice) {
      case 0:
        dathlp(con, unit);
        continue;
      case 1:
      case 2:
        return loaded(read_decadal(con, d, unit, choice, errors));
      case 3:
      case 4: {
        const int ok = choice == 3 ? rd1col(con, d, unit, errors) : rdmcol(con, d, unit, errors);
        con.blank();
        if (ok == 1) {
          con.put(" Input data read successfully");
          return loaded(0);
        }
        con.put(" Input data not read in successfully");
        con.put(kContinue);
        con.wait_return();
        return loaded(1);
      }
      default:
        con.put(" Value " + std::to_string(choice) + " is outside the menu's range [0-4]");
        con.put(kContinue);
        con.wait_return();
    }
  }
}

}  // namespace mvk
