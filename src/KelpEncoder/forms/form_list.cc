// SCAFFOLD: placeholder definitions so the library links while this
// file is being written. Replace the whole file.
#include "frame/KelpEncoder.h"
#include "forms/FormList.h"

CFormList::CFormList() {  }
CFormList::~CFormList() {  }
unsigned short KelpEncoder::AddToFormList(char*, char*, char*) { return static_cast<unsigned short>(kelpErrMemory); }
unsigned short KelpEncoder::AddToInputList(char*, char*, char*) { return static_cast<unsigned short>(kelpErrInternalEncoder); }
unsigned long KelpEncoder::KelpGetFormInfo(unsigned long, char**, char**, char**) { return static_cast<unsigned long>(static_cast<long>(kelpErrInternalApp)); }
unsigned long KelpEncoder::KelpGetFormFieldInfo(unsigned long, unsigned long, char**, char**, char**) { return static_cast<unsigned long>(static_cast<long>(kelpErrInternalApp)); }
