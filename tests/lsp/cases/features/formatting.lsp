# Formatting through the formatter of vst_c f: one edit replacing the lines
# that change (the unchanged lines around them stay out of it); range
# formatting lays out only the elements on the range's lines; a text
# formatted already, or one that does not compile, gets no edit.
=== module module.cvsb
<CHUNK_SYNTAX Id=0x3103 Name=CENUM><CPARAM Class=str Name=Name/></CHUNK_SYNTAX>
<CHUNK_SYNTAX Id=0x3104 Name=CENUMITEM><CPARAM Class=str Name=Name/><CPARAM Class=int Name=Value/></CHUNK_SYNTAX>
=== module shapes.cvsb
<!loadsyntax file=module.cvsb/>
<CENUM Name=Colour>
  <CENUMITEM Name=Red Value=1/>
  <CENUMITEM Name=Green Value=2/>
</CENUM>
<CHUNK_SYNTAX Id=0x0201 Name=SHAPE>
  <CPARAM Class=str Name=Label/>
  <CPARAM Class=Colour Name=Fill/>
  <CPARAM Class=ushort Name=Size/>
</CHUNK_SYNTAX>
<CHUNK_SYNTAX Id=0x0202 Name=GROUP/>
=== transcript
--> {"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{},"workspaceFolders":[{"uri":"{rootUri}","name":"w"}]}}
<-- {"jsonrpc":"2.0","id":1,"result":"*"}
--> {"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"{rootUri}/a.vst","languageId":"vestra","version":1,"text":"<!loadsyntax file=shapes.cvsb/>\n<GROUP>\n<SHAPE   Label=box Fill = Green Size=0x10/>\n  <SHAPE =ring =red =7  />\n</GROUP>\n"}}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[],"uri":"{rootUri}/a.vst","version":1}}
--> {"jsonrpc":"2.0","id":2,"method":"textDocument/formatting","params":{"textDocument":{"uri":"{rootUri}/a.vst"},"options":{"tabSize":2,"insertSpaces":true}}}
<-- {"jsonrpc":"2.0","id":2,"result":[{"newText":"  <SHAPE Label=box Fill=Green Size=0x10/>\n  <SHAPE =ring =red =7/>\n","range":{"end":{"character":0,"line":4},"start":{"character":0,"line":2}}}]}
--> {"jsonrpc":"2.0","id":3,"method":"textDocument/rangeFormatting","params":{"textDocument":{"uri":"{rootUri}/a.vst"},"options":{"tabSize":2,"insertSpaces":true},"range":{"start":{"line":3,"character":0},"end":{"line":3,"character":5}}}}
<-- {"jsonrpc":"2.0","id":3,"result":[{"newText":"  <SHAPE =ring =red =7/>\n","range":{"end":{"character":0,"line":4},"start":{"character":0,"line":3}}}]}
--> {"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"{rootUri}/a.vst","version":2},"contentChanges":[{"text":"<!loadsyntax file=shapes.cvsb/>\n<GROUP>\n  <SHAPE Label=box Fill=Green Size=0x10/>\n</GROUP>\n"}]}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[],"uri":"{rootUri}/a.vst","version":2}}
--> {"jsonrpc":"2.0","id":4,"method":"textDocument/formatting","params":{"textDocument":{"uri":"{rootUri}/a.vst"},"options":{"tabSize":2,"insertSpaces":true}}}
<-- {"jsonrpc":"2.0","id":4,"result":[]}
--> {"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"{rootUri}/a.vst","version":3},"contentChanges":[{"text":"<!loadsyntax file=shapes.cvsb/>\n<GROUP   >\n"}]}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[{"code":"VST-E0016","message":"chunk 'GROUP' is not closed: the text ends before its closing tag","range":{"end":{"character":10,"line":1},"start":{"character":9,"line":1}},"relatedInformation":[{"location":{"range":{"end":{"character":10,"line":1},"start":{"character":9,"line":1}},"uri":"{rootUri}/a.vst"},"message":"if 'GROUP' has no children, end it with '/>' instead of '>'"},{"location":{"range":{"end":{"character":0,"line":2},"start":{"character":0,"line":2}},"uri":"{rootUri}/a.vst"},"message":"the text ends here"}],"severity":1,"source":"vst_c"}],"uri":"{rootUri}/a.vst","version":3}}
--> {"jsonrpc":"2.0","id":5,"method":"textDocument/formatting","params":{"textDocument":{"uri":"{rootUri}/a.vst"},"options":{"tabSize":2,"insertSpaces":true}}}
<-- {"jsonrpc":"2.0","id":5,"result":[]}
--> {"jsonrpc":"2.0","id":20,"method":"shutdown"}
<-- {"jsonrpc":"2.0","id":20,"result":null}
--> {"jsonrpc":"2.0","method":"exit"}
=== exit
0
