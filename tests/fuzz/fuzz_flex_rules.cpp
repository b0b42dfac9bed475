// Flex rules: any rules a model may hold (operations of any code, operands
// naming controllers and descriptors outside the model, stacks run past their
// size or popped empty) must run through a face's flex weight computation
// without reading or writing outside the model, its values or its weights.
// Input: controller values (4 floats), then rules, each a descriptor number
// (int8), an operation count (uint8, at most 63) and per operation a code
// (uint8, 0..9) and a 4-byte operand (an index or a constant).
#include "cl_dll/animation/c_baseflex.h"
#include "cl_dll/animation/globalflexcontrollers.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "game_shared/studio/studioheader.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqmodelinfoclient.h"
#include "modelcompiler/modeldescreader.h"
#include "modelcompiler/modeldesctree.h"
#include "modelcompiler/studioimagewriter.h"
#include "ostrum0/dbg.h"
#include "support/qmodelinfoclientstub.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Three controllers and two rules: the descriptors the fuzzed rules may compute.
constexpr const char *FLEX_RULES_FACE =
	"{\n"
	"  \"name\" \"rules.mdl\"\n"
	"  \"bone\" { \"name\" \"head\" }\n"
	"  \"animation\" { \"name\" \"rest\" \"frames\" \"2\" }\n"
	"  \"sequence\" { \"name\" \"idle\" \"animation\" \"rest\" }\n"
	"  \"flexcontroller\" { \"name\" \"jaw\" \"type\" \"mouth\" \"min\" \"-1\" \"max\" \"1\" }\n"
	"  \"flexcontroller\" { \"name\" \"smile\" \"type\" \"mouth\" }\n"
	"  \"flexcontroller\" { \"name\" \"blink\" \"type\" \"eyes\" }\n"
	"  \"flexrule\" { \"flex\" \"open\" \"expression\" \"jaw\" }\n"
	"  \"flexrule\" { \"flex\" \"grin\" \"expression\" \"smile * 2\" }\n"
	"}\n";
constexpr int FLEX_RULES_MAX_OPS = 63;
constexpr int FLEX_RULES_OP_CODES = 10;

SpewRetval_t QuietFlexRulesSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

// The one model the face shows: its image, rebuilt for every input.
class CFlexRulesModelInfo final : public testsupport::CQModelInfoClientStub
{
public:
	const modeldata_t *GetModel(int) override { return Model(); }
	int GetModelIndex(const char *) const override { return 1; }
	const char *GetModelName(const modeldata_t *) const override { return "models/rules.mdl"; }
	int GetModelType(const modeldata_t *) const override { return MODELKIND_STUDIO; }
	void GetModelBounds(const modeldata_t *, Vector &mins, Vector &maxs) const override
	{
		mins = maxs = Vector(0.0f, 0.0f, 0.0f);
	}
	StudioHeader_t *GetStudioModelHeader(const modeldata_t *) override
	{
		return reinterpret_cast<StudioHeader_t *>(m_Image.data());
	}
	const void *GetStudioModelImage(const modeldata_t *, size_t *pnBytes) override
	{
		*pnBytes = m_Image.size();
		return m_Image.data();
	}
	float GetModelRadius(const modeldata_t *) const override { return 0.0f; }
	void GetModelRenderBounds(const modeldata_t *, Vector &mins, Vector &maxs) const override
	{
		mins = maxs = Vector(0.0f, 0.0f, 0.0f);
	}
	bool IsTranslucent(const modeldata_t *) const override { return false; }
	bool IsTranslucentTwoPass(const modeldata_t *) const override { return false; }
	bool ModelHasMaterialProxy(const modeldata_t *) const override { return false; }
	void RecomputeTranslucency(const modeldata_t *) override {}
	void SetLevelScreenFadeRange(float, float) override {}

	const modeldata_t *Model() const { return reinterpret_cast<const modeldata_t *>(&m_ModelTag); }

	std::vector<unsigned char> m_BaseImage;
	std::vector<unsigned char> m_Image;

private:
	char m_ModelTag = 0;
};

CFlexRulesModelInfo g_FlexRulesModels;
CSharedFrameState g_FlexRulesGlobals;

std::vector<unsigned char> CompileFlexRulesFace()
{
	ModelDescNode_t root;
	ModelDesc_t desc;
	int nLine = 0;
	std::string error;
	if (!ReadModelDescTree(FLEX_RULES_FACE, root, nLine, error) || !ReadModelDesc(root, desc, nLine, error))
		abort();
	return WriteStudioImage(desc).m_Bytes;
}

template <class T> void AppendFlexRulesRecord(std::vector<unsigned char> &image, const T &record)
{
	const auto *pBytes = reinterpret_cast<const unsigned char *>(&record);
	image.insert(image.end(), pBytes, pBytes + sizeof(T));
}

// The base face with its rule table replaced by the input's rules.
void BuildFlexRulesImage(const uint8_t *pData, size_t size)
{
	std::vector<StudioFlexRule_t> rules;
	std::vector<std::vector<StudioFlexOp_t>> ops;
	size_t at = 0;
	while (at + 2 <= size)
	{
		StudioFlexRule_t rule{};
		rule.m_nFlexDesc = static_cast<int8_t>(pData[at]);
		const int count = pData[at + 1] % (FLEX_RULES_MAX_OPS + 1);
		at += 2;
		std::vector<StudioFlexOp_t> ruleOps;
		for (int o = 0; o < count && at + 5 <= size; ++o, at += 5)
		{
			StudioFlexOp_t op{};
			op.m_nOp = pData[at] % FLEX_RULES_OP_CODES;
			std::memcpy(&op.m_nIndex, pData + at + 1, sizeof(op.m_nIndex));
			ruleOps.push_back(op);
		}
		rule.m_nOps = static_cast<int>(ruleOps.size());
		rules.push_back(rule);
		ops.push_back(std::move(ruleOps));
	}
	std::vector<unsigned char> &image = g_FlexRulesModels.m_Image;
	image = g_FlexRulesModels.m_BaseImage;
	image.resize((image.size() + 3) & ~size_t(3));
	const int ruleTable = static_cast<int>(image.size());
	image.resize(image.size() + sizeof(StudioFlexRule_t) * rules.size());
	for (size_t r = 0; r < rules.size(); ++r)
	{
		const int record = ruleTable + static_cast<int>(r * sizeof(StudioFlexRule_t));
		rules[r].m_nOpOffset = static_cast<int>(image.size()) - record;
		for (const StudioFlexOp_t &op : ops[r])
			AppendFlexRulesRecord(image, op);
		std::memcpy(image.data() + record, &rules[r], sizeof(StudioFlexRule_t));
	}
	StudioHeader_t header;
	std::memcpy(&header, image.data(), sizeof(header));
	header.m_nFlexRules = static_cast<int>(rules.size());
	header.m_nFlexRuleOffset = ruleTable;
	std::memcpy(image.data(), &header, sizeof(header));
}

C_BaseFlex *FlexRulesFace()
{
	static C_BaseFlex *s_pFace = nullptr;
	if (s_pFace)
		return s_pFace;
	g_pFrameState = &g_FlexRulesGlobals;
	g_pModelInfo = &g_FlexRulesModels;
	g_FlexRulesModels.m_BaseImage = CompileFlexRulesFace();
	g_FlexRulesModels.m_Image = g_FlexRulesModels.m_BaseImage;
	s_pFace = new C_BaseFlex;
	s_pFace->m_pModelRef = g_FlexRulesModels.Model();
	s_pFace->OnModelChanged();
	if (s_pFace->GetNumFlexDescriptors() != 2)
		abort();
	return s_pFace;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	SpewOutputFunc(QuietFlexRulesSpew);
	C_BaseFlex *pFace = FlexRulesFace();
	constexpr size_t VALUE_BYTES = 4 * sizeof(float);
	if (size < VALUE_BYTES)
		return 0;
	ClearGlobalFlexControllerValues();
	std::memcpy(GlobalFlexControllerValues(), pData, VALUE_BYTES);
	BuildFlexRulesImage(pData + VALUE_BYTES, size - VALUE_BYTES);
	// Exactly as many weights as the model has descriptors, so that a write past them is caught.
	std::vector<float> weights(static_cast<size_t>(pFace->GetNumFlexDescriptors()));
	pFace->ComputeFlexWeights(static_cast<int>(weights.size()), weights.data());
	return 0;
}
