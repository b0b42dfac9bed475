// Prediction after an entity packet's data is applied: which predicted fields
// the server contradicted, the local player's origin error, the prediction
// list and the dump panel's entity, and prediction switched on or off.
#include "cl_dll/clientframework/prediction/prediction.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/classmap/classmap.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/prediction/fieldcopier/predictedfieldcopier.h"
#include "cl_dll/clientframework/prediction/pdumppanel.h"
#include "cl_dll/clientframework/prediction/predictable/predictablelist.h"
#include "cl_dll/clientframework/prediction/predictionconvars.h"
#include "interfaces/iqengineclient.h"
#include "ostrum0/vprof.h"
#include "platform/qstdlib/strtools.h"

#include <cstring>

namespace
{
// Positioned console lines: the list's lines 0..19, then the error lines.
constexpr int LIST_LINES = 20;
constexpr int FIRST_ERROR_LINE = 20;
constexpr int ERROR_LINES = 20;
// A slot and the networked state are kept for each of the history's commands.
constexpr int SLOTS_PER_ENTITY = CPrediction::HISTORY + 1;

template <typename... Args> void ConsoleLine(int line, const char *pszFormat, Args... args)
{
	if (g_pEngineClient)
		g_pEngineClient->Con_NPrintf(line, pszFormat, args...);
}
} // namespace

// Runs the entities' own comparisons first, then the origin check, the dump panel, and last the
// reaction to cl_predict changing. Without a local player it returns before that reaction, so the
// change is handled by a later call.
void CPrediction::PostNetworkDataReceived(int commandsAcknowledged)
{
	PROFILE_SCOPE("CPrediction::PostNetworkDataReceived");
	// With nothing acknowledged there is no predicted slot to compare with.
	const bool bErrorCheck = commandsAcknowledged > 0;
	CPDumpPanel *pDumpPanel = GetDumpPanel();
	m_nAckedCommandCount = commandsAcknowledged;
	m_bLastAckHadErrors = false;
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	if (!pPlayer)
		return;

	bool bDumped = false;
	if (cl_predict.GetInt())
	{
		const int count = GetPredictables().GetEntryCount();
		int classBytes = 0;
		int slotBytes = 0;
		for (int i = 0; i < count; ++i)
		{
			C_BaseEntity *pEntity = GetPredictables().GetEntry(i);
			if (!pEntity)
				continue;
			// Every predicted entity makes its comparison even after one has failed; a single
			// mismatch sets the flag for the whole packet.
			if (pEntity->IsPredicted() && pEntity->PostNetworkDataReceived(commandsAcknowledged))
				m_bLastAckHadErrors = true;
			if (cl_predictionlist.GetInt())
				PrintPredictionListLine(i, pEntity, classBytes, slotBytes);
			// The panel holds one entity, so the first match in list order wins.
			if (bErrorCheck && !bDumped && pDumpPanel && IsDumpTarget(pEntity))
			{
				pDumpPanel->DumpEntity(pEntity, commandsAcknowledged);
				bDumped = true;
			}
		}
		if (cl_predictionlist.GetInt())
			FinishPredictionList(count, classBytes, slotBytes);
		if (bErrorCheck)
			CheckPredictionError(commandsAcknowledged);
	}

	// Reaches an entity chosen by index that is not predictable, and also serves when prediction
	// is off and the loop above did not run. The index comes from the console, so it is checked
	// against the list's range.
	if (bErrorCheck && pDumpPanel && !bDumped && cl_pdump.GetInt() != -1)
	{
		const int index = cl_pdump.GetInt();
		C_BaseEntity *pEntity = index >= 0 && index <= ClientEntityList().GetHighestEntityIndex()
									? ClientEntityList().GetBaseEntity(index)
									: nullptr;
		if (pEntity)
		{
			pDumpPanel->DumpEntity(pEntity, commandsAcknowledged);
			bDumped = true;
		}
	}

	const bool bPredict = cl_predict.GetBool();
	// Only switching on needs work on the entities here; switching off is done by
	// PreEntityPacketReceived. The counters restart both ways, because they describe slots from
	// before the switch. The remembered flag starts false, so the first call with prediction on
	// also counts as switching on.
	if (bPredict != m_bPredictWasEnabled)
	{
		if (!m_bPredictWasEnabled)
			ReinitPredictables();
		m_nPredictedCommandCount = 0;
		m_nAckedCommandCount = 0;
		m_nLastStartFrame = -1;
	}
	m_bPredictWasEnabled = bPredict;
	m_vecLastNetworkOrigin = pPlayer->m_vecNetworkOrigin;

	if (bErrorCheck && pDumpPanel && !bDumped)
		pDumpPanel->Clear();
}

// Never returns null, so callers can compare and print the result directly.
const char *PredictedClassName(C_BaseEntity *pEntity)
{
	const datadescmap_t *pMap = pEntity->GetPredictionDescMap();
	return pMap && pMap->m_pszClassName ? pMap->m_pszClassName : "";
}

// An index in cl_pdump takes precedence: cl_pclass is looked at only while cl_pdump is -1. An
// empty cl_pclass selects nothing, or it would match entities that have no class name.
bool CPrediction::IsDumpTarget(C_BaseEntity *pEntity) const
{
	if (cl_pdump.GetInt() != -1)
		return pEntity->entindex() == cl_pdump.GetInt();
	const char *pszClass = cl_pclass.GetString();
	return pszClass[0] != '\0' && std::strcmp(PredictedClassName(pEntity), pszClass) == 0;
}

void CPrediction::CheckPredictionError(int commandsAcknowledged)
{
	if (!g_pEngineClient || !g_pEngineClient->IsInGame() || !cl_predict.GetInt())
		return;
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	if (!pPlayer || !pPlayer->GetNetworkState())
		return;
	// Slots count from 0, so after 3 acknowledged commands the prediction to compare is in slot 2.
	const unsigned char *pSlot = pPlayer->GetCommandState(commandsAcknowledged - 1);
	if (!pSlot)
		return;
	const fielddesc_t *pField =
		CPredictedFieldCopier::FindPredictedField("m_vecNetworkOrigin", pPlayer->GetPredictionDescMap());
	if (!pField)
		return;
	Vector predicted;
	// The slot is raw packed bytes, so the vector is copied out at the field's packed offset
	// instead of being read in place.
	std::memcpy(&predicted, pSlot + pField->m_nPackedOffset, sizeof(predicted));
	const Vector delta = predicted - pPlayer->m_vecNetworkOrigin;
	const float flLength = delta.Length();
	// A delta of (3, 4, 0) has length 5 and is recorded. Exactly 0.5 is ignored, exactly 64 still
	// counts, and anything longer is taken for a teleport that must not be smoothed as an error.
	if (flLength > MAX_REPORTED_ERROR || flLength <= MIN_REPORTED_ERROR)
		return;
	// Recorded whatever cl_showerror says; the variable governs only the printed line.
	pPlayer->RecordPredictionError(delta);
	if (cl_showerror.GetInt() < 1)
		return;
	++m_nErrorLines;
	ConsoleLine(FIRST_ERROR_LINE + m_nErrorLines % ERROR_LINES, "pred error %6.3f units (%6.3f %6.3f %6.3f)",
				static_cast<double>(flLength), static_cast<double>(delta.x), static_cast<double>(delta.y),
				static_cast<double>(delta.z));
}

void CPrediction::PrintPredictionListLine(int line, C_BaseEntity *pEntity, int &classBytes, int &slotBytes) const
{
	char entityText[32];
	// An index of -1 identifies nothing, so such an entity is shown by its handle.
	if (pEntity->entindex() == -1)
		Q_snprintf(entityText, sizeof(entityText), "handle %u", pEntity->GetRefEHandle().ToInt());
	else
		Q_snprintf(entityText, sizeof(entityText), "%i", pEntity->entindex());
	const char *pszKind = pEntity->IsPredicted() ? "predicted" : "client created";
	if (cl_predictionlist.GetInt() == 1)
	{
		ConsoleLine(line, "%15s %30s: %15s", entityText, PredictedClassName(pEntity), pszKind);
		return;
	}
	const char *pszMapName = GetClassMap().Lookup(PredictedClassName(pEntity));
	const int classSize = pszMapName && pszMapName[0] ? GetClassMap().GetClassSize(pszMapName) : 0;
	// Each entity keeps 91 states, so a buffer of 1000 bytes counts as 91000.
	const int entitySlotBytes = pEntity->GetStateBufferSize() * SLOTS_PER_ENTITY;
	classBytes += classSize;
	slotBytes += entitySlotBytes;
	ConsoleLine(line, "%15s %30s (%5i / %5i bytes): %15s", entityText, PredictedClassName(pEntity), classSize,
				entitySlotBytes, pszKind);
}

void CPrediction::FinishPredictionList(int nextLine, int classBytes, int slotBytes) const
{
	if (cl_predictionlist.GetInt() >= 2)
	{
		char classText[32];
		char slotText[32];
		// Copied out before the next call, so the line does not depend on how long the returned
		// text lasts.
		Q_strncpy(classText, Q_pretifymem(static_cast<float>(classBytes), 2), sizeof(classText));
		Q_strncpy(slotText, Q_pretifymem(static_cast<float>(slotBytes), 2), sizeof(slotText));
		ConsoleLine(nextLine++, "%15s %27s (%s / %s)  %14s", "totals:", "", classText, slotText, "");
	}
	for (int line = nextLine; line < LIST_LINES; ++line)
		ConsoleLine(line, "%s", "");
}
