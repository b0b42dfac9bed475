/*
 * Copies predicted members between an entity and a packed buffer, and finds where the two sides
 * disagree. TransferData walks the maps from the derived one to its bases; TransferEntries filters
 * each map's members, TransferEmbedded shifts both base pointers and calls TransferEntries again,
 * and TransferField compares, reports, describes, copies and watches one member. The texts call
 * the destination "pred" and the source "net". Packed offsets are not computed here, so
 * GetPredictionPackedSize must have laid out the map before a packed side is used.
 */
#include "cl_dll/clientframework/prediction/fieldcopier/predictedfieldcopier.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/prediction/predictionconvars.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqmodelinfoclient.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int TEXT_SIZE = 512;

// Every transfer takes the next stamp; an entry a derived map overrides carries
// the stamp of the transfer that reached the derived entry first.
int g_nTransferStamp = 0;

// The three texts a member is shown with.
enum FieldTextKind
{
	TEXT_DIFFERENCE,
	TEXT_DESCRIPTION,
	TEXT_WATCH,
};

// Reads through memcpy because packed members follow each other without padding: a bool at packed
// offset 0 puts the next float at offset 1, where a direct float read would be misaligned.
template <typename T> T Element(const unsigned char *pData, int index)
{
	T value;
	memcpy(&value, pData + static_cast<size_t>(index) * sizeof(T), sizeof(T));
	return value;
}

// Compares n groups of `components` floats; a differing group is within
// tolerance when every component lies within it.
int CompareFloatGroups(const unsigned char *pDest, const unsigned char *pSrc, int count, int components,
					   float tolerance)
{
	int result = PREDCHECK_SAME;
	for (int i = 0; i < count; ++i)
	{
		bool bEqual = true;
		// A tolerance of zero allows no difference at all. With 0.5, (1, 2, 3) against (1, 2.25,
		// 3) is within tolerance, while (1, 2, 3) against (1, 3, 3) is not, as 1 exceeds 0.5.
		bool bWithin = tolerance > 0.0f;
		for (int c = 0; c < components; ++c)
		{
			float a = Element<float>(pDest, i * components + c);
			float b = Element<float>(pSrc, i * components + c);
			if (a == b)
				continue;
			bEqual = false;
			// Written so that a value that is not a number is within no tolerance.
			if (!(std::fabs(a - b) <= tolerance))
				bWithin = false;
		}
		if (bEqual)
			continue;
		// One group out of tolerance settles the whole member, while a group within it still
		// leaves the later groups to be checked.
		if (!bWithin)
			return PREDCHECK_DIFFERENT;
		result = PREDCHECK_WITHIN_TOLERANCE;
	}
	return result;
}

// The member's tolerance plays no part for the types compared here, such as integers and colours;
// one unequal bit makes them differ.
int CompareBytes(const unsigned char *pDest, const unsigned char *pSrc, size_t bytes)
{
	return memcmp(pDest, pSrc, bytes) == 0 ? PREDCHECK_SAME : PREDCHECK_DIFFERENT;
}

// The first element where the two integer arrays differ; 0 when none does.
template <typename T> int FirstDifference(const unsigned char *pDest, const unsigned char *pSrc, int count)
{
	for (int i = 0; i < count; ++i)
	{
		if (Element<T>(pDest, i) != Element<T>(pSrc, i))
			return i;
	}
	// Index 0 keeps the caller's next Element read valid as long as the member has at least one
	// element.
	return 0;
}

// "<name> differs (net N pred P) diff(P - N)" of the first element where the two differ.
template <typename T>
void FormatIntegerDifference(const char *pszName, const unsigned char *pDest, const unsigned char *pSrc, int count,
							 char *pszOut, int outSize)
{
	const int i = FirstDifference<T>(pDest, pSrc, count);
	const int pred = Element<T>(pDest, i), net = Element<T>(pSrc, i);
	// Two ints far apart differ by more than an int holds.
	const long long diff = static_cast<long long>(pred) - net;
	// With pred 2000000000 and net -2000000000 this prints 4000000000, hence the %lld.
	Q_snprintf(pszOut, outSize, "%s differs (net %i pred %i) diff(%lld)\n", pszName, net, pred, diff);
}

// The first element of a vector or quaternion member: "<diff> differs (1st diff)
// (net ... - pred ...) delta(...)" or "<name> (...)".
void FormatFloatGroup(FieldTextKind kind, const char *pszDiffName, const char *pszName, int components,
					  const unsigned char *pDest, const unsigned char *pSrc, char *pszOut, int outSize)
{
	char szNet[TEXT_SIZE / 4] = "", szPred[TEXT_SIZE / 4] = "", szDelta[TEXT_SIZE / 4] = "";
	// Each text has 512 / 4 = 128 bytes. The room passed on shrinks by what is already written, so
	// later numbers cannot use more than what is left; a space precedes each number but the first.
	auto append = [](char(&szText)[TEXT_SIZE / 4], int component, float value) {
		const int used = static_cast<int>(strlen(szText));
		Q_snprintf(szText + used, static_cast<int>(sizeof(szText)) - used, component ? " %f" : "%f", value);
	};
	for (int c = 0; c < components; ++c)
	{
		const float pred = Element<float>(pDest, c), net = Element<float>(pSrc, c);
		append(szNet, c, net);
		append(szPred, c, pred);
		append(szDelta, c, pred - net);
	}
	if (kind == TEXT_DIFFERENCE)
		Q_snprintf(pszOut, outSize, "%s differs (1st diff) (net %s - pred %s) delta(%s)\n", pszDiffName, szNet, szPred,
				   szDelta);
	else
		Q_snprintf(pszOut, outSize, "%s (%s)%s", pszName, szPred, kind == TEXT_WATCH ? "" : "\n");
}

// Looks the handle up at the time of the call, so compares and texts work on entities and not on
// handle bits.
C_BaseEntity *HandleEntity(const unsigned char *pData, int index)
{
	CEntityHandleBase handle = Element<CEntityHandleBase>(pData, index);
	return LookupEntity(handle);
}

// Falls back to the client class name when the entity has no class name text. The entity is
// dereferenced at once, so the caller must have ruled out null.
const char *EntityTypeName(C_BaseEntity *pEntity)
{
	const char *pszName = pEntity->m_pszClassnameText;
	return pszName && pszName[0] ? pszName : pEntity->GetClientClassName();
}

// The base name of the model file a model index names; null when it names none.
const char *ModelBaseName(int modelIndex, char *pszOut, int outSize)
{
	const modeldata_t *pModel = g_pModelInfo ? g_pModelInfo->GetModel(modelIndex) : nullptr;
	const char *pszPath = pModel ? g_pModelInfo->GetModelName(pModel) : nullptr;
	if (!pszPath || !pszPath[0])
		return nullptr;
	// Both kinds of slash separate folders and the last one wins: "models/props/crate.mdl" leaves
	// "crate.mdl", and then "crate" without its extension.
	const char *pszFile = pszPath;
	for (const char *p = pszPath; *p; ++p)
	{
		if (*p == '/' || *p == '\\')
			pszFile = p + 1;
	}
	Q_StripExtension(pszFile, pszOut, outSize);
	return pszOut;
}

// The member's text of that kind; differences show the first element (the first
// differing one for numbers) with net = source, pred = destination.
void FormatFieldText(FieldTextKind kind, const fielddesc_t &entry, const unsigned char *pDest,
					 const unsigned char *pSrc, char *pszOut, int outSize)
{
	// WatchField ends the line itself, so a watch text carries no line end of its own.
	const char *pszEnd = kind == TEXT_WATCH ? "" : "\n";
	const int count = entry.m_nCount;
	switch (entry.m_nFieldType)
	{
	case FIELD_FLOAT:
	{
		int i = kind == TEXT_DIFFERENCE ? FirstDifference<float>(pDest, pSrc, count) : 0;
		float pred = Element<float>(pDest, i), net = Element<float>(pSrc, i);
		if (kind == TEXT_DIFFERENCE)
			Q_snprintf(pszOut, outSize, "float differs (net %f pred %f) diff(%f)\n", net, pred, pred - net);
		else
			Q_snprintf(pszOut, outSize, "float (%f)%s", pred, pszEnd);
		return;
	}
	case FIELD_STRING:
		if (kind == TEXT_DIFFERENCE)
			Q_snprintf(pszOut, outSize, "string differs (net %s pred %s)\n", reinterpret_cast<const char *>(pSrc),
					   reinterpret_cast<const char *>(pDest));
		else
			Q_snprintf(pszOut, outSize, "string (%s)%s", reinterpret_cast<const char *>(pDest), pszEnd);
		return;
	case FIELD_VECTOR:
		FormatFloatGroup(kind, "vec[]", "vector", 3, pDest, pSrc, pszOut, outSize);
		return;
	case FIELD_QUATERNION:
		FormatFloatGroup(kind, "quaternion[]", "quaternion", 4, pDest, pSrc, pszOut, outSize);
		return;
	case FIELD_INTEGER:
	{
		if (kind == TEXT_DIFFERENCE)
		{
			FormatIntegerDifference<int>("int", pDest, pSrc, count, pszOut, outSize);
			return;
		}
		const int pred = Element<int>(pDest, 0);
		char szModel[TEXT_SIZE];
		// Only members flagged as model numbers are looked up; when no name is found, the plain
		// number is printed.
		const char *pszModel =
			(entry.m_nFlags & FIELDFLAG_MODEL_NUMBER) ? ModelBaseName(pred, szModel, sizeof(szModel)) : nullptr;
		if (pszModel)
			Q_snprintf(pszOut, outSize, "integer (%i->%s)%s", pred, pszModel, pszEnd);
		else
			Q_snprintf(pszOut, outSize, "integer (%i)%s", pred, pszEnd);
		return;
	}
	case FIELD_BOOLEAN:
	{
		int i = kind == TEXT_DIFFERENCE ? FirstDifference<unsigned char>(pDest, pSrc, count) : 0;
		const char *pszPred = pDest[i] ? "true" : "false";
		if (kind == TEXT_DIFFERENCE)
			Q_snprintf(pszOut, outSize, "bool differs (net %s pred %s)\n", pSrc[i] ? "true" : "false", pszPred);
		else
			Q_snprintf(pszOut, outSize, "bool (%s)%s", pszPred, pszEnd);
		return;
	}
	case FIELD_SHORT:
		if (kind == TEXT_DIFFERENCE)
			FormatIntegerDifference<short>("short", pDest, pSrc, count, pszOut, outSize);
		else
			Q_snprintf(pszOut, outSize, "short (%i)%s", Element<short>(pDest, 0), pszEnd);
		return;
	case FIELD_CHARACTER:
		if (kind == TEXT_DIFFERENCE)
			Q_snprintf(pszOut, outSize, "int differs (net %i pred %i) diff(%i)\n", pSrc[0], pDest[0],
					   pDest[0] - pSrc[0]);
		else if (kind == TEXT_DESCRIPTION)
			Q_snprintf(pszOut, outSize, "integer (%i)\n", pDest[0]);
		else
			Q_snprintf(pszOut, outSize, "binary (%i bytes)", count);
		return;
	case FIELD_COLOR32:
		if (kind == TEXT_DIFFERENCE)
			Q_snprintf(pszOut, outSize, "binary data differs (%i bytes)\n", 4 * count);
		else
			Q_snprintf(pszOut, outSize, "binary (%i bytes)%s", 4 * count, pszEnd);
		return;
	case FIELD_EHANDLE:
	{
		C_BaseEntity *pPred = HandleEntity(pDest, 0);
		if (kind == TEXT_DIFFERENCE)
			Q_snprintf(pszOut, outSize, "EHandles differ (net) 0x%p (pred) 0x%p\n",
					   static_cast<void *>(HandleEntity(pSrc, 0)), static_cast<void *>(pPred));
		else if (pPred)
			Q_snprintf(pszOut, outSize, "EHandle (0x%p->%s)", static_cast<void *>(pPred), EntityTypeName(pPred));
		else
			Q_snprintf(pszOut, outSize, "EHandle (NULL)");
		return;
	}
	default:
		// Callers print the buffer whatever the type, so it must hold at least an empty text.
		pszOut[0] = '\0';
		return;
	}
}

// The room a member has on one side: count elements packed, the member's own
// size in an object (the count of elements where the table gives no size).
size_t FieldRoom(const fielddesc_t &entry, bool bPacked, size_t elementSize)
{
	size_t packed = static_cast<size_t>(entry.m_nCount) * elementSize;
	return bPacked || entry.m_nSizeInBytes <= 0 ? packed : static_cast<size_t>(entry.m_nSizeInBytes);
}

// The bytes a copy of the member moves; 0 for types without a handler.
size_t CopySize(const fielddesc_t &entry)
{
	// These sizes must agree with PackedElementSize in predictiondesc.cpp; a larger one here would
	// run into the next packed member. Text is left to the default because its length depends on
	// its content and on the room of both sides.
	const size_t count = static_cast<size_t>(entry.m_nCount);
	switch (entry.m_nFieldType)
	{
	case FIELD_FLOAT:
	case FIELD_INTEGER:
	case FIELD_COLOR32:
	case FIELD_EHANDLE:
		return count * 4;
	case FIELD_VECTOR:
		return count * 12;
	case FIELD_QUATERNION:
		return count * 16;
	case FIELD_BOOLEAN:
	case FIELD_CHARACTER:
		return count;
	case FIELD_SHORT:
		return count * 2;
	default:
		return 0;
	}
}

// Tests ranges of the enum, so the answer depends on the order in which fieldtype_t lists its
// types.
bool IsBadFieldType(fieldtype_t type)
{
	return type == FIELD_INPUT || (type >= FIELD_VMATRIX && type <= FIELD_INTERVAL) || type > FIELD_MODELINDEX;
}

// Links each overriding entry to the entry of the same name further down the base chain. The walk
// can stop at the first validated map, because the pass that marked it also takes care of its
// bases.
void ValidateChains(datadescmap_t *pMap)
{
	for (; pMap && !pMap->m_bChainsValidated; pMap = pMap->m_pBaseMap)
	{
		// Marked before its entries are visited, so an embedded map that leads back to this one
		// ends the recursion.
		pMap->m_bChainsValidated = true;
		for (int i = 0; i < pMap->m_nEntries; ++i)
		{
			fielddesc_t &entry = pMap->m_pEntries[i];
			if (entry.m_nFieldType == FIELD_EMBEDDED && entry.m_pEmbeddedMap)
				ValidateChains(entry.m_pEmbeddedMap);
			if ((entry.m_nFlags & FIELDFLAG_OVERRIDE) && entry.m_pszFieldName && pMap->m_pBaseMap)
				entry.m_pOverrideField = CPredictedFieldCopier::FindPredictedField(entry.m_pszFieldName, pMap->m_pBaseMap);
		}
	}
}

// An embedded map is searched before the embedding entry's own name is tried, so an inner member
// wins if both match. The entry is returned writable because override stamps are stored in it.
fielddesc_t *FindInEntries(const char *pszFieldName, const datadescmap_t *pMap)
{
	for (int i = 0; i < pMap->m_nEntries; ++i)
	{
		fielddesc_t &entry = pMap->m_pEntries[i];
		if (entry.m_nFieldType == FIELD_EMBEDDED && entry.m_pEmbeddedMap)
		{
			if (fielddesc_t *pFound = CPredictedFieldCopier::FindPredictedField(pszFieldName, entry.m_pEmbeddedMap))
				return pFound;
		}
		if (entry.m_pszFieldName && Q_stricmp(entry.m_pszFieldName, pszFieldName) == 0)
			return &entry;
	}
	return nullptr;
}
} // namespace

// Keeps plain pointers to both sides and moves nothing yet, so both must stay valid until the
// transfers are done. An offset index of 0 selects m_nOffset, 1 selects m_nPackedOffset.
CPredictedFieldCopier::CPredictedFieldCopier(int copyType, void *pDest, bool bDestPacked, const void *pSrc,
											 bool bSrcPacked, bool bCountErrors, bool bReportErrors, bool bPerformCopy,
											 bool bDescribeFields, PredictionDescribeFn pfnDescribe)
	: m_nCopyType(copyType), m_pDest(static_cast<unsigned char *>(pDest)),
	  m_pSrc(static_cast<const unsigned char *>(pSrc)), m_nDestOffsetIndex(bDestPacked ? 1 : 0),
	  m_nSrcOffsetIndex(bSrcPacked ? 1 : 0), m_bCountErrors(bCountErrors), m_bReportErrors(bReportErrors),
	  m_bDescribeFields(bDescribeFields), m_bPerformCopy(bPerformCopy), m_pfnDescribe(pfnDescribe)
{
}

// The given map is searched before its bases, so a name found in both gives the derived entry.
// Embedded maps come back through this function, which covers their base maps too.
fielddesc_t *CPredictedFieldCopier::FindPredictedField(const char *pszFieldName, const datadescmap_t *pMap)
{
	if (!pszFieldName)
		return nullptr;
	for (; pMap; pMap = pMap->m_pBaseMap)
	{
		if (fielddesc_t *pFound = FindInEntries(pszFieldName, pMap))
			return pFound;
	}
	return nullptr;
}

// The error count is not reset here, so a second call on the same copier adds to the first. A null
// map transfers nothing and returns the count so far.
int CPredictedFieldCopier::TransferData(const char *pszOperation, int entityIndex, datadescmap_t *pMap)
{
	// A new stamp voids the override marks of earlier transfers without a pass to clear them.
	++g_nTransferStamp;
	if (!pMap)
		return m_nErrorCount;
	if (!pMap->m_bChainsValidated)
		ValidateChains(pMap);
	SetUpWatch(pszOperation, entityIndex, pMap);
	// Derived maps must come first, since an overridden base entry has to be stamped before the
	// walk reaches it.
	for (datadescmap_t *pCurrent = pMap; pCurrent; pCurrent = pCurrent->m_pBaseMap)
	{
		m_pCurrentMap = pCurrent;
		TransferEntries(pCurrent->m_pszClassName, pCurrent->m_pEntries, pCurrent->m_nEntries);
	}
	return m_nErrorCount;
}

// Resolves the watched name once per transfer, so that TransferField needs only a pointer compare
// for each member. With no match the field stays null and nothing is printed.
void CPredictedFieldCopier::SetUpWatch(const char *pszOperation, int entityIndex, const datadescmap_t *pMap)
{
	m_pszOperation = pszOperation ? pszOperation : "";
	m_pWatchField = nullptr;
	// A watched entity has an index, so the console is asked only for those.
	if (!m_pszOperation[0] || entityIndex < 0)
		return;
	if (pwatchent.GetInt() != entityIndex)
		return;
	const char *pszVariable = pwatchvar.GetString();
	if (pszVariable && pszVariable[0])
		m_pWatchField = FindPredictedField(pszVariable, pMap);
}

void CPredictedFieldCopier::TransferEntries(const char *pszClassName, fielddesc_t *pEntries, int count)
{
	m_pszCurrentClassName = pszClassName;
	for (int i = 0; i < count; ++i)
	{
		fielddesc_t &entry = pEntries[i];
		m_pCurrentField = &entry;
		// In transfer 7 a derived entry marks the base entry it replaces with 7, and the base
		// entry is then skipped below. A mark of 6 left from the transfer before would not hold it
		// back.
		if (entry.m_pOverrideField)
			entry.m_pOverrideField->m_nOverrideStamp = g_nTransferStamp;
		if (entry.m_nOverrideStamp == g_nTransferStamp)
			continue;
		if (entry.m_nFieldType == FIELD_EMBEDDED)
		{
			TransferEmbedded(entry);
			continue;
		}
		// Private members get no packed offset in the layout, so they are passed over here for
		// every copy type.
		const bool bNetworked = (entry.m_nFlags & FIELDFLAG_NETWORKED) != 0;
		if ((entry.m_nFlags & FIELDFLAG_PRIVATE) || (m_nCopyType == PREDCOPY_NON_NETWORKED && bNetworked) ||
			(m_nCopyType == PREDCOPY_NETWORKED && !bNetworked))
			continue;
		TransferField(entry);
	}
}

void CPredictedFieldCopier::TransferEmbedded(fielddesc_t &entry)
{
	if (!entry.m_pEmbeddedMap)
		return;
	unsigned char *pOuterDest = m_pDest;
	const unsigned char *pOuterSrc = m_pSrc;
	const char *pszOuterClassName = m_pszCurrentClassName;

	const int destOffset = m_nDestOffsetIndex ? entry.m_nPackedOffset : entry.m_nOffset;
	const int srcOffset = m_nSrcOffsetIndex ? entry.m_nPackedOffset : entry.m_nOffset;
	m_pDest = pOuterDest + destOffset;
	m_pSrc = pOuterSrc + srcOffset;
	const bool bPointer = (entry.m_nFlags & FIELDFLAG_POINTER) != 0;
	// In an object, a pointer member's slot holds the address of the embedded data, so that
	// address is read out of the slot. A packed buffer holds the data in place, and its base is
	// already right.
	if (bPointer && m_nDestOffsetIndex == 0)
		memcpy(&m_pDest, m_pDest, sizeof(m_pDest));
	if (bPointer && m_nSrcOffsetIndex == 0)
		memcpy(&m_pSrc, m_pSrc, sizeof(m_pSrc));
	// A null pointer on either side skips the embedded members, leaving the destination as it was.
	if (m_pDest && m_pSrc)
		TransferEntries(entry.m_pEmbeddedMap->m_pszClassName, entry.m_pEmbeddedMap->m_pEntries,
						entry.m_pEmbeddedMap->m_nEntries);

	// The members that follow are addressed from the outer bases, and the nested TransferEntries
	// call has replaced the class name used in reports.
	m_pDest = pOuterDest;
	m_pSrc = pOuterSrc;
	m_pszCurrentClassName = pszOuterClassName;
}

// Without counting, the answer "different" makes TransferField copy unconditionally. With counting
// on, an unchecked member comes back as the same, so it is neither counted nor copied.
int CPredictedFieldCopier::CompareField(const fielddesc_t &entry, const unsigned char *pDest,
										const unsigned char *pSrc) const
{
	if (!m_bCountErrors)
		return PREDCHECK_DIFFERENT;
	if (entry.m_nFlags & FIELDFLAG_UNCHECKED)
		return PREDCHECK_SAME;
	const int count = entry.m_nCount;
	switch (entry.m_nFieldType)
	{
	case FIELD_FLOAT:
		return CompareFloatGroups(pDest, pSrc, count, 1, entry.m_flTolerance);
	case FIELD_VECTOR:
		return CompareFloatGroups(pDest, pSrc, count, 3, entry.m_flTolerance);
	case FIELD_QUATERNION:
		return CompareFloatGroups(pDest, pSrc, count, 4, entry.m_flTolerance);
	case FIELD_STRING:
		return strncmp(reinterpret_cast<const char *>(pDest), reinterpret_cast<const char *>(pSrc), StringRoom(entry)) == 0
				   ? PREDCHECK_SAME
				   : PREDCHECK_DIFFERENT;
	case FIELD_EHANDLE:
		for (int i = 0; i < count; ++i)
		{
			// Handles with different bits still match when both find the same entity or both find
			// none.
			if (HandleEntity(pDest, i) != HandleEntity(pSrc, i))
				return PREDCHECK_DIFFERENT;
		}
		return PREDCHECK_SAME;
	default:
		return CompareBytes(pDest, pSrc, CopySize(entry));
	}
}

void CPredictedFieldCopier::TransferField(const fielddesc_t &entry)
{
	const fieldtype_t type = entry.m_nFieldType;
	if (IsBadFieldType(type))
	{
		Warning("Bad field type\n");
		return;
	}
	// Text has no fixed copy size, hence its exception; other types of size 0 have no handler and
	// are skipped without a warning.
	if (type != FIELD_STRING && CopySize(entry) == 0)
		return;

	unsigned char *pDest = m_pDest + (m_nDestOffsetIndex ? entry.m_nPackedOffset : entry.m_nOffset);
	const unsigned char *pSrc = m_pSrc + (m_nSrcOffsetIndex ? entry.m_nPackedOffset : entry.m_nOffset);
	m_bShouldReport = m_bReportErrors;
	m_bShouldDescribe = true;

	// The order of steps matters: the report and the description read the destination before the
	// copy overwrites it, and the watch afterwards shows the value the transfer left.
	const int result = CompareField(entry, pDest, pSrc);
	if (result == PREDCHECK_DIFFERENT && m_bCountErrors)
		ReportDifference(entry, pDest, pSrc);
	if (m_bCountErrors && m_bDescribeFields && m_pfnDescribe && m_bShouldDescribe)
	{
		char szText[TEXT_SIZE];
		FormatFieldText(TEXT_DESCRIPTION, entry, pDest, pSrc, szText, sizeof(szText));
		// The "differs" argument is also true for a difference within tolerance; the argument
		// after it tells the two apart.
		m_pfnDescribe(m_pszCurrentClassName, entry.m_pszFieldName, FieldTypeName(type),
					  (entry.m_nFlags & FIELDFLAG_NETWORKED) != 0, (entry.m_nFlags & FIELDFLAG_UNCHECKED) != 0,
					  result != PREDCHECK_SAME, result == PREDCHECK_WITHIN_TOLERANCE, szText);
	}
	// A difference within tolerance is not counted as an error but is still copied, so the
	// destination takes the source's exact value.
	if (m_bPerformCopy && result != PREDCHECK_SAME)
		CopyField(entry, pDest, pSrc);
	if (&entry == m_pWatchField)
		WatchField(entry, pDest);
}

// A text with a count of 32 has 32 * 4 = 128 bytes on a packed side; if the object gives it 64
// bytes, the room is 64.
size_t CPredictedFieldCopier::StringRoom(const fielddesc_t &entry) const
{
	return std::min(FieldRoom(entry, m_nDestOffsetIndex == 1, 4), FieldRoom(entry, m_nSrcOffsetIndex == 1, 4));
}

void CPredictedFieldCopier::CopyField(const fielddesc_t &entry, unsigned char *pDest, const unsigned char *pSrc) const
{
	if (entry.m_nFieldType != FIELD_STRING)
	{
		memmove(pDest, pSrc, CopySize(entry));
		return;
	}
	// A text keeps within the smaller of the two sides and always ends.
	const size_t room = StringRoom(entry);
	// Must come before the subtraction below, because 0 - 1 in an unsigned size wraps to a huge
	// bound.
	if (room == 0)
		return;
	// With a room of 64 at most 63 bytes are taken, which leaves one for the terminator.
	const size_t length = strnlen(reinterpret_cast<const char *>(pSrc), room - 1);
	memmove(pDest, pSrc, length);
	pDest[length] = '\0';
}

void CPredictedFieldCopier::ReportDifference(const fielddesc_t &entry, const unsigned char *pDest,
											 const unsigned char *pSrc)
{
	// Counted before the early return, so the total includes differences that are not printed, or
	// that go to the describe callback instead.
	++m_nErrorCount;
	if (!m_bShouldReport || (m_bDescribeFields && m_pfnDescribe))
		return;
	m_bShouldReport = false;
	if (!m_bPrintedFirstError)
	{
		Msg("\n");
		m_bPrintedFirstError = true;
	}
	char szText[TEXT_SIZE];
	FormatFieldText(TEXT_DIFFERENCE, entry, pDest, pSrc, szText, sizeof(szText));
	// The number is the running count padded to three digits, so the seventh difference shows as
	// 007.
	Msg("%03i %s::%s - %s", m_nErrorCount, m_pszCurrentClassName, entry.m_pszFieldName, szText);
}

void CPredictedFieldCopier::WatchField(const fielddesc_t &entry, const unsigned char *pDest)
{
	char szText[TEXT_SIZE];
	// The destination is passed for both sides because a watch text reads only the destination.
	FormatFieldText(TEXT_WATCH, entry, pDest, pDest, szText, sizeof(szText));
	// Prints in each transfer that reaches the watched member, whether or not its value changed;
	// the tick shows as 0 while there is no frame state.
	Msg("%i %s %s : %s\n", g_pFrameState ? g_pFrameState->m_nTickCount : 0, m_pszOperation, entry.m_pszFieldName, szText);
}
