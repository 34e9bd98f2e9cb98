# What zsh's own completion offers for a command line, from the completion
# function in FOLDER (as `compinit` loads it in an interactive zsh):
#
#   zsh -f zsh_complete.zsh FOLDER WORKING_FOLDER 'zamborix coverage --stations '
#
# prints the terminal's text after the Tab, escape sequences removed.
zmodload zsh/zpty
zpty z zsh -f -i
zpty -w z "PS1='> '; fpath=(${(q)1} \$fpath); autoload -Uz compinit; compinit -u -D; \
cd ${(q)2}; print READY"
out=
for (( tries = 0; tries < 100; ++tries )); do
  zpty -r -t z chunk && out+=$chunk
  [[ $out == *READY*'> '* ]] && break
  sleep 0.1
done
zpty -w -n z "$3"$'\t'
# The offers come in pieces: read until the terminal has been quiet for a
# second (at most 15 seconds).
out=
quiet=0
for (( tries = 0; tries < 150 && quiet < 10; ++tries )); do
  if zpty -r -t z chunk; then out+=$chunk; quiet=0; else (( ++quiet )); sleep 0.1; fi
done
zpty -d z
print -r -- "$out" | sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' | tr -d '\r'
