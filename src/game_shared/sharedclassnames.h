// The entity class names shared code spells. The server's classes are the
// names; in the client build each stands for the client's class of the same
// role (CBaseEntity for C_BaseEntity), so one source serves both libraries.
// Shared headers and sources include this before they name an entity class.
#pragma once

#ifdef CLIENT_DLL
class C_BaseEntity;
#define CBaseEntity C_BaseEntity
class C_BasePlayer;
#define CBasePlayer C_BasePlayer
class C_BaseAnimatingOverlay;
#define CBaseAnimatingOverlay C_BaseAnimatingOverlay
class C_BaseCombatCharacter;
#define CBaseCombatCharacter C_BaseCombatCharacter
class C_BaseCombatWeapon;
#define CBaseCombatWeapon C_BaseCombatWeapon
class C_BaseViewModel;
#define CBaseViewModel C_BaseViewModel
class C_BaseGrenade;
#define CBaseGrenade C_BaseGrenade
#else
class CBaseEntity;
class CBasePlayer;
class CBaseCombatCharacter;
class CBaseCombatWeapon;
class CBaseViewModel;
class CBaseGrenade;
class CBaseAnimatingOverlay;
#endif
