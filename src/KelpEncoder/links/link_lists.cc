// SCAFFOLD: placeholder definitions so the library links while this
// file is being written. Replace the whole file.
#include "frame/KelpEncoder.h"
#include "links/LinkLists.h"

CInternalLinkList::CInternalLinkList() { entries = nullptr; count = 0; capacity = 0; }
CInternalLinkList::~CInternalLinkList() {  }
short CInternalLinkList::FindUrl(char*, unsigned char) { return -1; }
InternalLinkType* CInternalLinkList::GetEntry(short) { return nullptr; }
CExternalLinkList::CExternalLinkList() { entries = nullptr; count = 0; capacity = 0; }
CExternalLinkList::~CExternalLinkList() {  }
ExternalLinkType* CExternalLinkList::GetEntry(short) { return nullptr; }
short KelpEncoder::AddToInternalList(char*, unsigned long, unsigned char, unsigned short, unsigned short) { return kelpErrInternalEncoder; }
short KelpEncoder::AddToExternalList(char*, unsigned short*) { return kelpErrInternalEncoder; }
unsigned long KelpEncoder::MakeHashValue(char*) { return 0; }
char* KelpEncoder::KelpGetUrlName(short, unsigned long*) { return nullptr; }
