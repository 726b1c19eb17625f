// The registry of the current page's forms and their fields, read by the
// host through KelpGetFormInfo and KelpGetFormFieldInfo.
#pragma once

#include <cstdint>

#include "frame/KelpMemory.h"

class CFormList : public KelpHeapObject {
 public:
  CFormList();
  ~CFormList();
  CFormList(const CFormList&) = delete;
  CFormList& operator=(const CFormList&) = delete;
};
