// Plain fields that a host thread writes while the audio thread reads them, without a lock.
// Each access is a single relaxed atomic load or store of the whole value, so a reader sees
// the old value or the new one and never a torn mix; no ordering beyond that is promised.
#pragma once

template <typename T>
T relaxedLoad(const T& field)
{
    T value;
    __atomic_load(&field, &value, __ATOMIC_RELAXED);
    return value;
}

template <typename T>
void relaxedStore(T& field, T value)
{
    __atomic_store(&field, &value, __ATOMIC_RELAXED);
}
