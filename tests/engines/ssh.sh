# GNU Parallel over SSH, as the README runs it: an sshd from Debian on
# 127.0.0.1 on a spare port, with a host key and a login key made here;
# shards sent to it by --sshlogin and to this machine (":"), their results
# returned, and the merge equal to one unsharded run apart from the timings.
. "$(dirname "$0")/lib.sh"
need parallel ssh ssh-keygen python3
sshd=$(command -v sshd || echo /usr/sbin/sshd)
[ -x "$sshd" ] || fail "sshd is not installed; install tests/engines/packages"

ssh-keygen -q -t ed25519 -N '' -C tavrend-test-host -f hostkey
ssh-keygen -q -t ed25519 -N '' -C tavrend-test-login -f loginkey
cp loginkey.pub authorized_keys
chmod 600 authorized_keys

# Through ssh the tool is a wrapper that notes each shard it runs, so that
# the test can tell the shards that went over ssh from those run here.
mkdir remote
cat >remote/tavrend <<SCRIPT
#!/bin/sh
echo "\$*" >>"$work/remote.log"
exec "$tavrend" "\$@"
SCRIPT
chmod 755 remote/tavrend

port=$(spare_port)
cat >sshd_config <<CONF
ListenAddress 127.0.0.1
Port $port
HostKey $work/hostkey
PidFile $work/sshd.pid
AuthorizedKeysFile $work/authorized_keys
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
StrictModes no
UsePAM no
SetEnv PATH=$work/remote:/usr/local/bin:/usr/bin:/bin
CONF
[ "$(id -u)" -ne 0 ] || mkdir -p /run/sshd  # its privilege separation directory
pidfiles+=("$work/sshd.pid")
"$sshd" -f "$work/sshd_config" -E "$work/sshd.log" || fail "sshd does not start: $(cat sshd.log 2>/dev/null)"

# The host "studyhost" is that sshd; its key is known, nothing is asked.
echo "[127.0.0.1]:$port $(cat hostkey.pub)" >known_hosts
cat >ssh_config <<CONF
Host studyhost
    HostName 127.0.0.1
    Port $port
    User $(id -un)
    IdentityFile $work/loginkey
    IdentitiesOnly yes
    UserKnownHostsFile $work/known_hosts
    StrictHostKeyChecking yes
    BatchMode yes
CONF
export PARALLEL_SSH="ssh -F $work/ssh_config"
for _ in $(seq 50); do $PARALLEL_SSH studyhost true 2>/dev/null && break; sleep 0.1; done
[ "$($PARALLEL_SSH studyhost 'command -v tavrend')" = "$work/remote/tavrend" ] ||
    fail "no tavrend on the PATH over ssh: $(cat sshd.log)"

# The README's command, with a small study: one shard at a time on each host.
parallel --sshlogin 1/studyhost,1/: --results 'shard-{}-of-8.jsonl' \
    tavrend stats turtle --deals 4000 --seed 1 --shard {}/8 ::: $(seq 0 7)
tavrend merge shard-*-of-8.jsonl >merged.txt

remote=$(grep -c -- '--shard' remote.log 2>/dev/null || true)
[ "${remote:-0}" -ge 1 ] || fail "no shard ran over ssh: $(cat sshd.log)"
[ "$remote" -lt 8 ] || fail "every shard ran over ssh, none here"
tavrend stats turtle --deals 4000 --seed 1 >whole.txt 2>/dev/null
diff <(untimed whole.txt) <(untimed merged.txt) || fail "the shards run through ssh merged differ from one run"
echo "engines.ssh: ok ($remote of 8 shards over ssh)"
