/*
 * Gathers processor facts once and serves the same record to every caller. CPUID supplies the
 * vendor text and feature bits on x86, the standard library the thread count, and /proc/cpuinfo
 * the clock rate.
 */
#include "ostrum0/cpu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace
{
void ReadFeatures(CPUInformation &info)
{
#if defined(__x86_64__) || defined(__i386__)
	unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
	if (__get_cpuid(0, &eax, &ebx, &ecx, &edx))
	{
		// CPUID leaf 0 returns the vendor text in the order EBX, EDX, ECX. These 12 bytes leave
		// the zeroed tail of the 16-byte field as terminator.
		memcpy(info.m_szProcessorID + 0, &ebx, 4);
		memcpy(info.m_szProcessorID + 4, &edx, 4);
		memcpy(info.m_szProcessorID + 8, &ecx, 4);
	}
	if (__get_cpuid(1, &eax, &ebx, &ecx, &edx))
	{
		if (edx & bit_MMX)
			info.m_nFeatureBits |= CPU_FEATURE_MMX;
		if (edx & bit_SSE)
			info.m_nFeatureBits |= CPU_FEATURE_SSE;
		if (edx & bit_SSE2)
			info.m_nFeatureBits |= CPU_FEATURE_SSE2;
	}
	if (__get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx) && (edx & (1u << 31)))
		info.m_nFeatureBits |= CPU_FEATURE_3DNOW;
#else
	(void)info;
#endif
}

int64_t ReadClockSpeed()
{
	FILE *cpuinfo = fopen("/proc/cpuinfo", "r");
	if (!cpuinfo)
		return 0;
	char line[256];
	int64_t hz = 0;
	while (fgets(line, sizeof(line), cpuinfo))
	{
		if (strncmp(line, "cpu MHz", 7) == 0)
		{
			const char *colon = strchr(line, ':');
			// The file gives MHz, so "cpu MHz : 2400.000" becomes 2400000000 Hz.
			if (colon)
				hz = static_cast<int64_t>(strtod(colon + 1, nullptr) * 1.0e6);
			break;
		}
	}
	fclose(cpuinfo);
	return hz;
}

CPUInformation ReadCPUInformation()
{
	CPUInformation info{};
	ReadFeatures(info);
	unsigned int count = std::thread::hardware_concurrency();
	// Clamped before narrowing, since 256 would otherwise wrap to 0.
	info.m_nLogicalProcessors = static_cast<uint8_t>(count > 255 ? 255 : count);
	info.m_Speed = ReadClockSpeed();
	return info;
}
} // namespace

const CPUInformation &GetCPUInformation()
{
	static const CPUInformation s_Info = ReadCPUInformation();
	return s_Info;
}
