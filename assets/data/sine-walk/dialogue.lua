-- Shows the sample dialogue once, before the countdown starts.
local shown = false

function onStartCountdown()
	if not shown then
		shown = true
		startDialogue('dialogue', '')
		return Function_Stop
	end
	return Function_Continue
end
