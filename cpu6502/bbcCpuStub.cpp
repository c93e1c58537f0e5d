// Placeholder models until the opcode handlers land: they hand out the
// paging handlers and run nothing.
#include "cpu6502/bbcCpu.h"
#include "machine/bbcMemory.h"

bbcCpuB bbcCpuB::instance;
bbcCpuBPlus bbcCpuBPlus::instance;

void bbcCpuB::Init() {}
void bbcCpuB::ResetRegisters() {}
void bbcCpuB::Reset() {}
void bbcCpuB::Run() {}
int bbcCpuB::Disassemble(const uint8_t*, uint16_t, char*, char*) { return 1; }
bbcIoReadHandler bbcCpuB::GetPagingRead() { return bbcPagingReadB; }
bbcIoWriteHandler bbcCpuB::GetPagingWrite() { return bbcPagingWriteB; }

void bbcCpuBPlus::Init() {}
void bbcCpuBPlus::ResetRegisters() {}
void bbcCpuBPlus::Reset() {}
void bbcCpuBPlus::Run() {}
int bbcCpuBPlus::Disassemble(const uint8_t*, uint16_t, char*, char*) { return 1; }
bbcIoReadHandler bbcCpuBPlus::GetPagingRead() { return bbcPagingReadBPlus; }
bbcIoWriteHandler bbcCpuBPlus::GetPagingWrite() { return bbcPagingWriteBPlus; }
