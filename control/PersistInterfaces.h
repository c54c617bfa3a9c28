#pragma once
// The four persistence interfaces a control offers its container, with the Windows COM
// function tables (IPersist first, then each interface's own functions in order). The
// storage objects they take are opaque here: the control keeps no persistent state, so it
// never reads or writes them.
#include "zel/com.h"

struct IStream;
struct IStorage;
struct IPropertyBag;
struct IErrorLog;

namespace zel::control {

struct UlargeInteger {
    ULONGLONG QuadPart;
};

struct IPersist : IUnknown {
    virtual HRESULT GetClassID(CLSID *classId) = 0;
};

struct IPersistStreamInit : IPersist {
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(IStream *stream) = 0;
    virtual HRESULT Save(IStream *stream, BOOL clearDirty) = 0;
    virtual HRESULT GetSizeMax(UlargeInteger *size) = 0;
    virtual HRESULT InitNew() = 0;
};

struct IPersistStorage : IPersist {
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT InitNew(IStorage *storage) = 0;
    virtual HRESULT Load(IStorage *storage) = 0;
    virtual HRESULT Save(IStorage *storage, BOOL sameAsLoad) = 0;
    virtual HRESULT SaveCompleted(IStorage *storage) = 0;
    virtual HRESULT HandsOffStorage() = 0;
};

struct IPersistPropertyBag : IPersist {
    virtual HRESULT InitNew() = 0;
    virtual HRESULT Load(IPropertyBag *bag, IErrorLog *log) = 0;
    virtual HRESULT Save(IPropertyBag *bag, BOOL clearDirty, BOOL saveAllProperties) = 0;
};

struct IPersistMemory : IPersist {
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(LPVOID memory, ULONG size) = 0;
    virtual HRESULT Save(LPVOID memory, BOOL clearDirty, ULONG size) = 0;
    virtual HRESULT GetSizeMax(ULONG *size) = 0;
    virtual HRESULT InitNew() = 0;
};

}  // namespace zel::control
