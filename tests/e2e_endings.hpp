#pragma once
// The last lines of either program's endings as the end-to-end tests expect them: the
// abnormal termination on the screen (with its wait) and in the run log, and the out-of-memory
// message.
#include <string>

namespace e2e {

inline const std::string kAbnormal2019 =
    "\n Abnormal termination of Morvakent_Version Morvakent_2019 \n\n Hit RETURN to Quit";
inline const std::string kAbnormalBatch = "\n Abnormal termination of program Morvakent_ batch_ZOL\n\n Hit RETURN to Quit";
// The run log's last line after an abnormal ending (the screen's without the wait).
inline const std::string kLogAbnormal2019 = "\n Abnormal termination of Morvakent_Version Morvakent_2019 \n";
inline const std::string kLogAbnormalBatch = "\n Abnormal termination of program Morvakent_ batch_ZOL\n";
inline const std::string kOutOfMemory =
    " Out of memory: the memory for the program's capacities (Max Series and\n"
    " Max Years) or for the data set could not be allocated.\n";

}  // namespace e2e
