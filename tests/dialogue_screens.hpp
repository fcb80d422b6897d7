/*
 * Holds, as string constants, the text the program prints for each question of the option
 * dialogue, so tests can compare captured screen output with it. Each prompt starts with a line
 * end, so it follows a blank line, and ends in "==> " with no line end, leaving the typed answer
 * on the same line. In most menus the text itself names the choice in angle brackets as the one
 * taken on an empty answer. kLogTweaksYes differs from the rest: it asks nothing and ends in a
 * line end.
 */
#pragma once
// What the option dialogue shows on the screen, question by question, as the tests expect it.
#include <string>

namespace dlg {

// Seven choices, 1 in brackets; the heading offers "/" as the way out.
inline const std::string kCensorMenu =
    "\n"
    " Series processing options (/ to exit):\n"
    " All series processed as read in            <1>\n"
    " Keep series with MINIMUM SEGMENT length     2\n"
    " Keep series BEFORE a MAXIMUM start year     3\n"
    " Keep series AFTER a MINIMUM start year      4\n"
    " Truncate BEFORE a MINIMUM start year        5\n"
    " Truncate AFTER a MAXIMUM end year           6\n"
    " Keep series over a COMMON PERIOD only       7   ==> ";

// The numbers are not contiguous, and the first and last rows are ranges (".le." -10, ".ge." 10)
// rather than single values.
inline const std::string kGeneral =
    "\n"
    " General Curve fit options:\n"
    "\n"
    " Spline percent N filter (variable)  .le.  -10\n"
    " Friedman variable span smoother            -5\n"
    " Regional Curve Standardization (RCS)       -2\n"
    " Raw data average, followed by Opt 6         0\n"
    " Neg Expon/linear any slope                  1\n"
    " Neg Expon/linear neg slope                  2\n"
    " Linear regression any slope                 3\n"
    " Linear regression neg slope                 4\n"
    " Horizontal line through mean                6\n"
    " Age-dependent spline smoothing             <8>\n"
    " Median segment length spline                9\n"
    " Spline filter in years (fixed .ge. 10)     10\n"
    " Opt <8> is default, hit <RET> for it            ==> ";

// Asks for an alpha from 0 to 9; an empty answer gives 7.
inline const std::string kTweeter =
    "\n"
    " Enter the Friedman tweeter (alpha) 0-9\n"
    " An alpha=7 is suggested to begin with.\n"
    " It imparts moderate flexibility to the\n"
    " super smoother. Alpha=9 is the stiffest\n"
    " and alpha=0 is the most flexible curve.\n"
    " Enter your value, hit <RET> for 7               ==> ";

// An empty answer gives a stiffness of 50 years.
inline const std::string kStiffness =
    "\n"
    " For the age-dependent spline you must\n"
    " enter a starting spline stiffness. For\n"
    " detrending individual series, an initial\n"
    " value that appears work well is 50 yrs.\n"
    " Enter your value, hit <RET> for 50              ==> ";

// Two choices, 0 in brackets; the wording is part of what a test compares, so it is kept exactly
// as printed.
inline const std::string kEnd =
    "\n"
    " The end of the age-dependent spline will\n"
    " increase to follow the ring widths. This\n"
    " may reduce the potential for end-effect\n"
    " bias in the final chronology, but it may\n"
    " also result in the loss of signal due to\n"
    " e.g. climate warming. You can force the\n"
    " spline to not increase at the end if you\n"
    " think you know best. Choose your poison.\n"
    " Allow the spline to incease at the end     <0>\n"
    " Force the spline to be non-increasing       1   ==> ";

// An empty answer gives 10 years.
inline const std::string kRcsStiffness =
    "\n"
    " For using the age-dependent spline with RCS\n"
    " enter an initial spline stiffness to smooth\n"
    " the mean biologically aged-aligned tree rings.\n"
    " A suggested initial value to try is 10 yrs.\n"
    " Enter your value, hit <RET> for 10              ==> ";

// The whole question sits on one line after the blank one; F in brackets is the empty-answer
// choice.
inline const std::string kPith = "\n Use a pith offset file? [T]rue or <[F]>alse     ==> ";

// Two blank lines follow the heading, and the row for option 5 keeps trailing spaces that a line
// comparison counts.
inline const std::string kSubmenu =
    "\n"
    " Select RCS curve fit options:\n"
    "\n"
    "\n"
    "    -5:  friedman super smoother        lower alpha (0-9) gives more local fit\n"
    "    -4:  robust lowess smoother         integer percent of series length <Not Yet>\n"
    "    -3:  median smoothing               must have odd window length <full length only>\n"
    "    -2:  Age-dependent spline smoothing\n"
    "     1:  neg expon curve, no = opt 4    f(i) = a*exp(-b*t(i)) + d    (d>0)\n"
    "     2:  neg expon curve, no = opt 5    f(i) = a*exp(-b*t(i)) + d    (d>0)\n"
    "     3:  neg expon curve  (general)     f(i) = a*exp(-b*t(i+p)) + d (any d)\n"
    "     4:  linear regression (any slope)  f(i) = +/-c*t(i) + d\n"
    "     5:  linear regression (neg slope)  f(i) = -c*t(i) + d   \n"
    "     6:  horizontal line through mean   f(i) = mean(y(i)) = d\n"
    "     7:  hugershoff growth function     f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d\n"
    "     8:  general exponential (b = 1)    f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d\n"
    "    >9: cubic smoothing spline         fixed 50 pct variance cutoff\n"
    "   <-9: cubic smoothing spline         pct n 50 pct variance cutoff\n"
    "\n"
    " enter  option  (x to start over)  ==> ";

// The row for choice 1 ends in a space before its line end.
inline const std::string kMean =
    "\n"
    " How to calculate the mean chronology (/ to stop):\n"
    " Non-robust arithmetic mean            1 \n"
    " Robust Tukey biweight mean           <2>\n"
    " Robust is default, hit <RET> if you want it     ==> ";

// The text states the rules for the width: at least 25 and odd, 51 by default, 0 to skip.
inline const std::string kWindow =
    "\n"
    " Enter running RBAR window width for variance\n"
    " stabilization. Must be .ge. 25 years and odd.\n"
    " Default window width is 51 years, 0 to skip     ==> ";

// Here "<-9" and ">+9" are ranges of values, not bracketed defaults; only 1 is bracketed.
inline const std::string kStab =
    "\n"
    " Additional spline variance stabilization?\n"
    " No additional spline stabilization    0 \n"
    " Age-dependent spline stabilization   <1>\n"
    " Smoothing spline (percent N cutoff)  <-9\n"
    " Smoothing spline (fixed Yrs cutoff)  >+9        ==> ";

// The line ending "chronologies:" carries three trailing spaces; choice 2 is bracketed.
inline const std::string kConv =
    "\n"
    " Enter the signal free convergence test\n"
    " based on minimizing the mean absolute\n"
    " differences between the current and\n"
    " preceeding chronologies:   \n"
    "   Original QUARNE setting   1  0.0005\n"
    "   Current default setting  <2> 0.0001\n"
    "   **** Roll Your Own ****   3  X.XXXX           ==> ";

// A single line after the blank one, asking for the value that the third row of kConv describes.
inline const std::string kOwn = "\n Okay, enter YOUR convergence test               ==> ";

// The answer is y or n, y on an empty answer, and "/" exits.
inline const std::string kTweaks =
    "\n"
    " Use VORN signal free convergence tweaks?\n"
    " Set each chronology mean to exactly 1.0\n"
    " and use the more robust median absolute\n"
    " differences instead of mean absolute\n"
    " differences for signal free convergence.\n"
    " Enter <y>/n (default is y for YES, / to exit)   ==> ";

// Unlike the prompts, this ends in a line end and carries no "==> ".
inline const std::string kLogTweaksYes =
    "\n"
    " VORN CONVERGENCE CRITERIA USED - SHOULD BE FASTER TO CONVERGE\n"
    "\n"
    " FOR SPLINE AND FRIEDMAN FLEXIBLE CURVE FITS A COUNT-WEIGHTED CONVERGENCE CRITERION IS USED.\n"
    " THIS SPEEDS CONVERGENCE AND REDUCES THE CHANCES OF EXCESSIVE SIGNAL FREE ITERATIONS.\n";

}  // namespace dlg
