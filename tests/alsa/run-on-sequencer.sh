#!/bin/sh
# Runs the ALSA tests (the command given) where there is a real sequencer: on this machine
# when its kernel has one, otherwise inside the runner that ZANTOR_ALSA_VM names. With
# neither, it reports why and exits with 77, which ctest counts as skipped.
if [ -e /dev/snd/seq ]; then
    exec "$@"
fi

if [ -n "${ZANTOR_ALSA_VM:-}" ]; then
    exec "$ZANTOR_ALSA_VM" "$@"
fi

echo "skipped: this machine has no /dev/snd/seq, and ZANTOR_ALSA_VM names no runner of a machine that has one"
exit 77
