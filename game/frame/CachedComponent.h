// CachedComponent: GetComponent<T>() of an object, looked up once and remembered for the
// frames after, for behaviours that ask every frame or every step.
//
// Components are only ever appended to an object and a destroyed one never comes back, so
// while the remembered component lives it is still the first living T of its object; once
// it dies (or another object is asked about) the next call looks again. No T on the object
// is not remembered: one added later is found.
#pragma once

#include "core/Object.h"
#include "core/SceneObject.h"

namespace lh::game {

template <class T>
class CachedComponent {
public:
    T* Of(const SceneObject* o) {
        if (T* t = m_Found.Get(); t && o == m_Object) return t;
        m_Object = o;
        T* t = o ? o->GetComponent<T>() : nullptr;
        m_Found = Ref<T>(t);
        return t;
    }

private:
    Ref<T> m_Found;
    const SceneObject* m_Object = nullptr;
};

}  // namespace lh::game
