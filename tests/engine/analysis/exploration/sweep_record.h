// The record of a sweep over the point-group settings: the cell of the group's setting, every
// element with indices -range..range, regions up to `nmax`.
#pragma once

#include "analysis/stages.h"
#include "point_group_reference.h"

namespace dravo::test {

inline InputRecord sweepRecord(int group, int latt, int ikind, int range, int nmax) {
  InputRecord r;
  r.igroup = group;
  r.latt = latt;
  r.ikind = ikind;
  const SettingCell x = cellOfSetting(pointGroup(group).setting);
  r.a = float(x.a), r.b = float(x.b), r.c = float(x.c);
  r.alpha = float(x.alpha), r.beta = float(x.beta), r.gamma = float(x.gamma);
  for (int k = 0; k < 3; ++k) r.idx[2 * k] = -range, r.idx[2 * k + 1] = range;
  r.nmax = nmax;
  r.omega1 = 0.f;
  r.omega2 = 6.f;
  r.tollin = 0.5f;
  return r;
}

}  // namespace dravo::test
