// SPDX-License-Identifier: GPL-3.0-or-later
// The report-style lists of the plug pages: whole rows selected one at a time, nothing edited in
// place, no row numbers at the side, fixed column widths with the last one stretching.
#pragma once

#include <QHeaderView>
#include <QTableWidget>
#include <initializer_list>

#include "ui/app/ids.h"

namespace rb482 {

inline QTableWidget* MakeReportList(int ctrl_id, std::initializer_list<int> widths,
                                    QWidget* parent) {
  auto* list = new QTableWidget(0, int(widths.size()), parent);
  SetCtrlId(list, ctrl_id);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->verticalHeader()->hide();
  list->verticalHeader()->setDefaultSectionSize(22);
  int total = 24;  // the frame and a scroll bar's worth
  int column = 0;
  for (int w : widths) {
    list->setColumnWidth(column++, w);
    total += w;
  }
  list->horizontalHeader()->setStretchLastSection(true);
  list->setMinimumWidth(total);
  return list;
}

}  // namespace rb482
