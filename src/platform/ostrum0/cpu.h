// What the processor offers, as the math start-up and the profiler ask for it.
#pragma once

#include "ostrum0/ostrum0_api.h"

#include <cstdint>

enum CPUFeatureBits_t : uint8_t
{
	CPU_FEATURE_SSE = 0x08,
	CPU_FEATURE_SSE2 = 0x10,
	CPU_FEATURE_3DNOW = 0x20,
	CPU_FEATURE_MMX = 0x40,
};

struct CPUInformation
{
	uint8_t m_nFeatureBits;        // CPUFeatureBits_t
	uint8_t m_nLogicalProcessors;
	int64_t m_Speed;               // clock rate in Hz, 0 when unknown
	char m_szProcessorID[16];      // vendor text, such as "GenuineIntel"
};

OSTRUM0_API const CPUInformation &GetCPUInformation();
