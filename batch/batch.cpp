#include "batch.hpp"

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "answers.hpp"
#include "censor.hpp"
#include "chronfiles.hpp"
#include "chronopts.hpp"
#include "curvemenu.hpp"
#include "engine.hpp"
#include "fmtio.hpp"
#include "mainprog.hpp"
#include "outputs.hpp"
#include "segstats.hpp"
#include "powerfreq.hpp"
#include "records.hpp"

namespace mvk {

namespace {

constexpr int kTitleField = 100;  // characters of a title line
constexpr int kStabDefault = 1;  // istab every data set after the first starts with
const std::string kStars = " " + std::string(50, '*');

// What the batch keeps from one data set to the next besides the options themselves.
struct BatchState {
  int counter = 0;        // data sets taken from the list file
  char same_way = ' ';    // answer to "Detrend the next data set in the same way?"
  int idxkind = 0;        // index kind of the first data set
  int endoptsave = 0;     // end option last accepted at the age-dependent spline's question
};

// The list-file prompt, repeated until a name opens; the list file is an input of the run.
// A name longer than its field is refused, as at the data-file prompt.
void open_list_file(Console& con, std::ifstream& list) {
  for (;;) {
    con.blank();
    con.stay(fmt::tab(" Signal Free list file name", 45) + "==> ");
    const std::string path = fmt::rtrim(con.answer());
    if (refuse_long_name(con, path)) continue;
    const std::string lstname = fmt::A(path, kNameField);
    std::error_code ec;
    if (!path.empty() && !names_no_file(path) && std::filesystem::is_regular_file(path, ec)) {
      if (open_or_out_of_memory([&] {
            list.open(path);
            return list.is_open();
          })) {
        con.inputs().hold(path);
        con.blank();
        con.put(" Signal Free list file opened: " + visible(lstname));
        return;
      }
    }
    con.blank();
    con.put(" Signal Free list file not found: " + visible(lstname));
  }
}

// The next data-file name of the list: the record's text from its first character that is
// neither a blank nor a TAB, at most 50 characters of it, without trailing blanks and TABs, so
// that the file opened and every name made from it are the same name. TABs are characters here,
// not columns as in the data readers. Records of blanks and TABs only are passed over; records
// end as a data file's do (LF, CR LF or a lone CR). False at the end of the list.
bool next_name(std::istream& list, std::string& name) {
  constexpr std::string_view kSpace = " \t";
  std::string record;
  while (read_raw_record(list, record)) {
    const std::size_t first = record.find_first_not_of(kSpace);
    if (first == std::string::npos) continue;
    const std::string field = record.substr(first, kNameField);
    name = field.substr(0, field.find_last_not_of(kSpace) + 1);
    return true;
  }
  return false;
}

// The data files the list names, read once when it opens, each the path its record gives;
// every existing file a record names is an input of the run from then on, so that no data
// set's result file replaces a later data set's data.
std::vector<std::string> list_names(Console& con) {
  std::ifstream list;
  open_list_file(con, list);
  std::vector<std::string> paths;
  std::string path;
  while (next_name(list, path)) {
    con.inputs().hold(path);
    paths.push_back(path);
  }
  return paths;
}

// A message between two rules of asterisks, each after a blank line, on the screen or in the
// run log.
template <class Out>
void boxed(Out& out, const std::string& text) {
  out.blank();
  out.put(kStars);
  out.blank();
  out.put(text);
  out.blank();
  out.put(kStars);
}

// The box that opens a data set, on the screen and in the run log, and the wait for RETURN.
void data_set_box(Console& con, OutFile& log, int counter, const std::string& fname) {
  const std::string line = " Data set number " + fmt::I(counter, 3) + " being processed: " + visible(fname);
  boxed(con, line);
  con.blank();
  boxed(log, line);
  con.put(" Hit <RET> to continue and signal free your heart away");
  con.wait_return();
}

// "Want to try a different curve fit option? y/<n>": only "Y" or "y" alone means yes.
bool try_another_fit(Console& con, OutFile& log, int counter) {
  con.blank();
  con.put(kStars);
  con.blank();
  con.prompt(" Want to try a different curve fit option? y/<n>");
  const std::string a = fmt::A(con.answer(), 4);
  con.blank();
  con.put(kStars);
  if (a != "Y   " && a != "y   ") return false;
  boxed(con, " Signal free curve fit option changed for data set: " + fmt::I(counter, 3));
  boxed(log, " SIGNAL FREE CURVE FIT OPTION CHANGED FOR DATA SET: " + fmt::I(counter, 3));
  return true;
}

// "Detrend the next data set in the same way?": the answer, a blank one stored as 'y'.
char ask_same_way(Console& con, const RunOptions& opt) {
  con.blank();
  con.put(kStars);
  con.blank();
  con.put(" Detrend the next data set in the same way?");
  con.put(" => BE SURE TO PROCEED IN THE WAY YOU WANT!");
  con.prompt(" This is your default now. So, Yes or No? <Y>/N");
  const char c = read_char(con, {'y', false, false});
  con.blank();
  con.put(kStars);
  if (c == 'Y' || c == 'y') {
    con.blank();
    con.put(" Same signal free curve fit option used next: " + fmt::I(opt.iopt, 5));
    con.blank();
    con.put(kStars);
  } else if (c == 'N' || c == 'n') {
    con.blank();
    con.put(" Different signal free curve fit option used next");
    con.blank();
    con.put(kStars);
  }
  return c;
}

// The lengths of the series back in column 3 of iyrs (the run loop puts the last years there
// for the engine), so that a repeat's curve-fit menu sees the segment lengths last shown.
void restore_lengths(SeriesData& d) {
  for (int k = 1; k <= d.ns; ++k) d.iyrs(k, 3) = d.iyrs(k, 2) - d.iyrs(k, 1) + 1;
}

// Everything the loop over the data sets works with.
struct Batch {
  Console& con;
  const Build& build;
  const EnginePass& pass;
  SeriesData d;
  RunOptions opt;
  Protocol proto;
  OutFile& log;
  Plotter plot;
  SummaryFiles summary;
  BatchState st;
};

// The curve fit of one run of a data set: the menu, or the previous data set's choice taken
// over; then the chronology options. ircs follows the data set's own choice: the menu sets it
// when the RCS branch is taken, and a data set that takes the choice over keeps it as the
// previous data set's last run left it (an RCS redo leaves the RCS submenu's code in iopt,
// which is no general option's).
void curve_fit_step(Batch& b, bool take_over) {
  if (take_over) {
    log_curve_fit(b.log, b.opt, true);
  } else {
    b.proto.ircs = 0;
    curve_fit_menus(b.con, b.log, b.d, b.opt, b.proto, false, true);
    b.st.endoptsave = b.opt.endopt;
  }
  chronology_options(b.con, b.log, b.opt, {&b.build, b.st.counter == 1});
}

// A data set that cannot be processed ends the batch abnormally with its message; the ending
// closes the summary files with what the earlier data sets wrote.
[[noreturn]] void end_batch(const std::string& message) { Console::stop(ProgramExit::Kind::Abnormal, {"", message}); }

// One data set from its path in the list to the same-way question. The run log of the last
// data set stays open: the batch's end closes it after the summary files, so that it tells
// why, should one of them fail.
void process_data_set(Batch& b, const std::string& path, bool last) {
  Console& con = b.con;
  const std::string fname = fmt::A(path, kNameField);  // the name in its field, as the names made from it take it
  // A name with a NUL byte in it names no file: nothing is made for it, not even its run log,
  // whose name would end at the NUL.
  if (names_no_file(path)) end_batch(" WTF! Error opening data file: " + visible(fname));
  con.inputs().hold_data(path);

  create_output(con, b.log, runlog_name(fname, b.build.vertag), "Run log file");
  b.log.blank();
  b.log.put(" THE OFFICIAL SIGNAL FREE PROGRAM OUTPUT FILE");
  b.proto.nrestart = 0;
  ++b.st.counter;
  data_set_box(con, b.log, b.st.counter, fname);

  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec) || !readable(path))
    end_batch(" WTF! Error opening data file: " + visible(fname));

  // A reader failure is not offered a retry: the data set goes on with the series read before
  // the one refused, and the run log repeats the reader's error lines. A data set without a
  // single series has nothing to go on with.
  ReaderErrors errors;
  read_data_set(con, b.build, b.d, fname, &errors);
  b.log.blank();
  b.log.put(" DATA TITLE: " + fmt::A(b.d.title[0], kTitleField));
  for (const std::string& line : errors) b.log.put(line);
  check_gaps(con, b.d);
  if (b.d.ns < 1) end_batch(" No series were read from data file: " + visible(fname));
  series_report(con, b.log, b.d);
  if (b.st.counter == 1)
    b.st.idxkind = ask_index_kind(con, b.opt, b.build);
  log_index_kind(b.log, b.st.idxkind, true);
  segment_statistics(con, b.log, b.d, "ORIGINAL DATA SET");
  censoring(con, b.log, b.d, fname, true);

  bool take_over = b.st.same_way == 'Y' || b.st.same_way == 'y';
  for (;;) {
    curve_fit_step(b, take_over);
    // Every run starts afresh, a repeat too: no restart count or constant from the last one.
    b.proto.nrestart = 0;
    RunLoopIo io{b.build, con, b.log, b.plot, fname, {&b.build, b.st.counter == 1}};
    run_loop(io, b.d, b.opt, b.proto, b.pass);
    spectral_analysis(con, b.plot, b.d, b.opt, fname, b.build);
    if (!try_another_fit(con, b.log, b.st.counter)) break;
    b.opt.endopt = b.st.endoptsave;
    b.opt.istab = kStabDefault;
    restore_lengths(b.d);
    take_over = false;
  }
  b.opt.iopt = b.opt.ioptsave;

  write_chronology_files(con, b.log, b.d, b.opt, fname, &b.summary);
  if (!last) b.log.close();
  b.st.same_way = ask_same_way(con, b.opt);
  b.opt.endopt = b.st.endoptsave;
  b.opt.istab = kStabDefault;
}

}  // namespace

void run_batch(Console& con, const Build& build, OutFile& log, const EnginePass& pass) {
  Batch b{con, build, pass, SeriesData(build.maxyrs, build.maxser), {}, {}, log, {}, {}, {}};
  write_banner(con, build);
  // The list first: the summary files are created once its files are known as inputs.
  const std::vector<std::string> paths = list_names(con);
  b.summary.open(con);
  for (std::size_t i = 0; i < paths.size(); ++i) process_data_set(b, paths[i], i + 1 == paths.size());
  b.summary.close();
  b.log.close();
}

void run_batch(Console& con, const Build& build, OutFile& log) {
  Engine engine(build);
  run_batch(con, build, log, [&engine](EngineIo& e, SeriesData& s, RunOptions& o, Protocol& p) {
    return engine.run(e, s, o, p);
  });
}

}  // namespace mvk
