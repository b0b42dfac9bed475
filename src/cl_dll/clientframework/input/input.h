// CInput: the client's input system. Key buttons, mouse and joystick become
// one user command per client tick in a ring of 90; the engine takes them as
// coded deltas and prediction takes them back by sequence number. The object
// also carries the third-person camera. CQDInput is the game's own, unchanged.
#pragma once

#include "cl_dll/clientframework/input/iinput.h"
#include "cl_dll/clientframework/input/inputdevices.h"
#include "game_shared/usercmd/usercmd.h"
#include "ostrum1/mathlib/vector.h"

#include <cstdint>
#include <vector>

class CInputClientSide;

// Commands kept for prediction and the engine's coding.
constexpr int COMMAND_HISTORY_SIZE = 90;

// Joystick axes, in the order of the device's reading.
enum JoystickAxis_t
{
	JOY_AXIS_X = 0,
	JOY_AXIS_Y,
	JOY_AXIS_Z,
	JOY_AXIS_R,
	JOY_AXIS_U,
	JOY_AXIS_V,
	MAX_JOYSTICK_AXES,
};

// What a joystick axis does.
enum JoystickAxisKind_t
{
	AxisNada = 0,
	AxisForward,
	AxisLook,
	AxisSide,
	AxisTurn,
};

// The joystick uses at most this many buttons: keys 203 .. 234, below the hat's.
constexpr int MAX_JOYSTICK_BUTTONS = 28;

class CInput : public IInput
{
public:
	CInput();
	~CInput();
	CInput(const CInput &) = delete;
	CInput &operator=(const CInput &) = delete;

	void Init() override;
	void Shutdown() override;
	int GetButtonBits(bool bResetState) override;
	void CreateMove(int sequenceNumber, float flInputSampleFrametime, bool bActive) override;
	void ExtraMouseSample(float flFrametime, bool bActive) override;
	bool WriteUsercmdDeltaToBuffer(CBitWriter *pBuffer, int from, int to, bool bIsNewCommand) override;
	void EncodeUserCmdToBuffer(CBitWriter &buffer, int sequenceNumber) override;
	void DecodeUserCmdFromBuffer(CBitReader &buffer, int sequenceNumber) override;
	CUserCmd *GetUserCmd(int sequenceNumber) override;
	void MakeWeaponSelection(C_BaseCombatWeapon *pWeapon) override;
	float KeyState(KeyButton *pKey) override;
	int KeyEvent(int eventCode, int keyNum, const char *pszCurrentBinding) override;
	KeyButton *FindKey(const char *pszName) override;
	void ControllerCommands() override;
	void Joystick_Advanced() override;
	void AccumulateMouse() override;
	void MouseEvent(int mouseState, bool bDown) override;
	void ActivateMouse() override;
	void DeactivateMouse() override;
	void ClearStates() override;
	float GetLookSpring() override;
	void GetFullscreenMousePos(int *pX, int *pY, int *pUnclampedX = nullptr, int *pUnclampedY = nullptr) override;
	void SetFullscreenMousePos(int x, int y) override;
	void ResetMouse() override;
	float GetLastForwardMove() override;
	void CameraThink() override;
	bool CameraIsThirdPerson() override;
	void CameraGetOffset(float offset[3]) override;
	void CameraToThirdPerson() override;
	void CameraToFirstPerson() override;
	void CameraStartMouseMove() override;
	void CameraEndMouseMove() override;
	void CameraStartDistance() override;
	void CameraEndDistance() override;
	bool CameraInterceptingMouse() override;
	void CameraToOrthographic() override;
	bool CameraIsOrthographic() override;
	void CameraOrthographicSize(float &flWidth, float &flHeight) override;
	void AddIKGroundContactInfo(int entindex, float flMinHeight, float flMaxHeight) override;
	void ClearInputButton(int bits) override;

	// The parts and devices the input asks; each stays the caller's.
	void SetClientSide(CInputClientSide *pClientSide);
	CInputClientSide &ClientSide() { return *m_pClientSide; }
	void SetCursor(IInputCursor *pCursor) { m_pCursor = pCursor; }
	void SetSystemMouseParams(ISystemMouseParams *pParams) { m_pMouseParams = pParams; }
	void SetJoystickDevice(IJoystickDevice *pDevice) { m_pJoystick = pDevice; }

	// The ground contacts waiting for the next command.
	size_t QueuedGroundContacts() const { return m_GroundContacts.size(); }

private:
	struct KeyName
	{
		char m_szName[32];
		KeyButton *m_pButton;
		KeyName *m_pNext;
	};

	struct JoystickAxis
	{
		uint32_t m_dwReadFlag;
		int m_nKind;
		int m_nRelative;
		const uint32_t *m_pPosition;
	};

	// Command making.
	void AdjustAngles(float flFrametime);
	void ComputeSideMove(CUserCmd *pCmd);
	void ComputeUpwardMove(CUserCmd *pCmd);
	void ComputeForwardMove(CUserCmd *pCmd);
	// Turning, moves, mouse and joystick into a command.
	void SampleDevices(float flFrametime, CUserCmd *pCmd);
	void ClampAngles(QAngle &viewangles);
	void AddKeyName(const char *pszName, KeyButton *pButton);
	void ClearKeyNames();

	// Mouse.
	void MouseInit();
	void MouseMove(CUserCmd *pCmd);
	void CheckMouseParams();
	void TakeAccumulatedMouse(float &mx, float &my);
	void ScaleMouse(float &x, float &y);
	void ApplyMouse(QAngle &viewangles, CUserCmd *pCmd, float x, float y);
	void ScreenCenter(int &x, int &y);

	// Joystick.
	void JoystickInit();
	bool ReadJoystick();
	void JoystickMove(float flFrametime, CUserCmd *pCmd);

	// Camera.
	void CameraInit();

	bool m_bMouseInitialized = false;
	bool m_bMouseActive = false;
	bool m_bJoystickAvailable = false;
	bool m_bJoystickAxesSetUp = false;
	bool m_bJoystickHasPOV = false;
	int m_nJoystickButtons = 0;
	int m_nJoystickID = 0;
	uint32_t m_nJoystickReadFlags = 0;
	uint32_t m_dwOldJoystickButtons = 0;
	uint32_t m_dwOldPOVState = 0;
	int m_nMouseButtons = 0;
	uint32_t m_dwOldMouseButtons = 0;
	float m_flAccumulatedMouseX = 0.0f;
	float m_flAccumulatedMouseY = 0.0f;
	float m_flPreviousMouseX = 0.0f;
	float m_flPreviousMouseY = 0.0f;
	bool m_bMouseParamsChanged = false;
	int m_aSavedMouseParams[3] = {};
	int m_rgNewMouseParams[3] = {};
	bool m_abRestoreMouseParam[3] = {};
	bool m_bMouseParamsRead = false;
	JoystickAxis m_rgAxes[MAX_JOYSTICK_AXES] = {};
	KeyName *m_pKeyNames = nullptr;
	bool m_bCameraInterceptingMouse = false;
	bool m_bCameraInThirdPerson = false;
	bool m_bCameraMovingWithMouse = false;
	float m_vecCameraOffset[3] = {};
	bool m_bCameraDistanceMove = false;
	int m_nCameraOldX = 0;
	int m_nCameraOldY = 0;
	bool m_bCameraIsOrthographic = false;
	float m_flLastForwardMove = 0.0f;
	CUserCmd *m_pCommands = nullptr;
	int m_hSelectedWeapon = -1;
	std::vector<UserCmdGroundContact> m_GroundContacts;

	JoystickPosition m_JoystickPosition;
	CInputClientSide *m_pClientSide;
	IInputCursor *m_pCursor;
	ISystemMouseParams *m_pMouseParams;
	IJoystickDevice *m_pJoystick;
};

// The game's input object.
class CQDInput final : public CInput
{
};

// The client's one input object as its own class, for the client's start-up.
CInput &ClientInput();
// Connects the input to the UI's cursor offered by the engine's factory; in
// text mode the input never moves it.
void ConnectInputCursor(InterfaceFactory factory, bool bTextMode);
