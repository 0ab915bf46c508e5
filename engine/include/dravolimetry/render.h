// The renderers: the texts the program writes, as functions of the results (declared with the
// report module, whose public part they are):
// - renderRun(RunResults): the console, OUTPUT.OUT, OUTPUT.json, LAMBDA.OUT and the exit status
//   of a run of records, as the command line writes them;
// - ElementRenderer: one element's console text, report text and OUTPUT.json entry, and the
//   console banner of a region;
// - recordHeadText, refusalText, tableListingText, startText, closingText: the texts around
//   the elements (console and report);
// - lambdaText(steps): LAMBDA.OUT holding an element's region steps;
// - twinLawCif(elements): the twin-law CIF of twinLawElementOf() of each element (in the
//   library dravo_twin_cif).
#pragma once

#include "output/report.h"
#include "output/twin_laws.h"
#include "output/twin_cif.h"
