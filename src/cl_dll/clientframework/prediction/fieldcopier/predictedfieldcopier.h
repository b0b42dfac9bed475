// CPredictedFieldCopier: one transfer of an entity's predicted members between
// the entity and a packed prediction buffer (or between two buffers) along its
// prediction description: copies, compares within each member's tolerance,
// counts and prints differences, describes members to a callback and prints
// changes of the watched member ("pwatchent", "pwatchvar").
#pragma once

#include "game_shared/datadesc/datadesc.h"

#include <cstddef>

// Which members a transfer walks; embedded members are always entered.
enum PredictionCopyType
{
	PREDCOPY_ALL = 0,
	PREDCOPY_NON_NETWORKED = 1,
	PREDCOPY_NETWORKED = 2,
};

// The outcome of comparing one member.
enum PredictionCompareResult
{
	PREDCHECK_DIFFERENT = 0,
	PREDCHECK_SAME = 1,
	PREDCHECK_WITHIN_TOLERANCE = 2,
};

// Receives every member of a described transfer: class, member, type name,
// networked, never error-checked, differs, differs within tolerance, value text.
using PredictionDescribeFn = void (*)(const char *pszClassName, const char *pszFieldName, const char *pszFieldType,
									  bool bNetworked, bool bNoErrorCheck, bool bDiffers, bool bWithinTolerance,
									  const char *pszValue);

class CPredictedFieldCopier
{
public:
	// A packed side is addressed by the members' packed offsets, the other by
	// their offsets in the object. Counting errors turns the compares on: without
	// it every member counts as differing, so everything is copied and nothing
	// is counted, reported or described.
	CPredictedFieldCopier(int copyType, void *pDest, bool bDestPacked, const void *pSrc, bool bSrcPacked,
						  bool bCountErrors, bool bReportErrors, bool bPerformCopy, bool bDescribeFields = false,
						  PredictionDescribeFn pfnDescribe = nullptr);

	// Transfers the map and every map of its base chain; the differences counted.
	// The operation name and entity index select the watched member.
	int TransferData(const char *pszOperation, int entityIndex, datadescmap_t *pMap);

	// The member of that name (any letter case) in the map, its embedded maps
	// and its base maps; null when none.
	static fielddesc_t *FindPredictedField(const char *pszFieldName, const datadescmap_t *pMap);

private:
	void TransferEntries(const char *pszClassName, fielddesc_t *pEntries, int count);
	void TransferEmbedded(fielddesc_t &entry);
	void TransferField(const fielddesc_t &entry);
	int CompareField(const fielddesc_t &entry, const unsigned char *pDest, const unsigned char *pSrc) const;
	void CopyField(const fielddesc_t &entry, unsigned char *pDest, const unsigned char *pSrc) const;
	// The bytes a text member may take on both sides.
	size_t StringRoom(const fielddesc_t &entry) const;
	void ReportDifference(const fielddesc_t &entry, const unsigned char *pDest, const unsigned char *pSrc);
	void WatchField(const fielddesc_t &entry, const unsigned char *pDest);
	void SetUpWatch(const char *pszOperation, int entityIndex, const datadescmap_t *pMap);

	int m_nCopyType;
	unsigned char *m_pDest;
	const unsigned char *m_pSrc;
	int m_nDestOffsetIndex;
	int m_nSrcOffsetIndex;
	bool m_bCountErrors;
	bool m_bReportErrors;
	bool m_bDescribeFields;
	const fielddesc_t *m_pCurrentField = nullptr;
	const char *m_pszCurrentClassName = nullptr;
	const datadescmap_t *m_pCurrentMap = nullptr;
	bool m_bShouldReport = false;
	bool m_bShouldDescribe = false;
	int m_nErrorCount = 0;
	bool m_bPerformCopy;
	PredictionDescribeFn m_pfnDescribe;
	const fielddesc_t *m_pWatchField = nullptr;
	const char *m_pszOperation = "";
	bool m_bPrintedFirstError = false;
};
